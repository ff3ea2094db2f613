// Text macros of the Verilog preprocessor.
//
// Three layers: user macros (defined by the program, they last until they are
// defined again or the table is cleared), the macros earlier files of the
// compile left (a history the unit was started from, see VeriMacroHistory),
// and compilation-unit macros (defined by `define in the sources, dropped
// when the compilation unit closes). A layer hides the layers below it for
// a name it defines; `undef of a macro of a lower layer hides it for the
// rest of the unit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Verific {

struct VeriMacroFormal {
  std::string name;
  std::optional<std::string> default_text;
  bool operator==(const VeriMacroFormal&) const = default;
};

// A definition as it is read, before the table takes it.
struct VeriMacroDefinition {
  std::string name;
  std::string body;
  bool has_formals = false;  // written with a parameter list, possibly empty
  std::vector<VeriMacroFormal> formals;
};

// A macro as the table holds it: one block of its own, the name and the body
// (each NUL-terminated) right after this header. A design's headers define
// thousands of short macros, so the header is kept small.
class VeriMacro {
 public:
  std::string_view Name() const { return {Text(), m_name_size}; }
  const char* NameText() const { return Text(); }
  std::string_view Body() const { return {BodyText(), m_body_size}; }
  const char* BodyText() const { return Text() + m_name_size + 1; }
  bool HasFormals() const { return m_formals != nullptr; }
  // The name's hash, kept so that tables that share the macro need not
  // hash it again.
  uint32_t Hash() const { return m_hash; }
  static uint32_t HashOf(std::string_view name) { return uint32_t(std::hash<std::string_view>()(name)); }
  const std::vector<VeriMacroFormal>& Formals() const;

  static VeriMacro* Make(VeriMacroDefinition definition);
  // One more holder of a macro: tables and the definition memo share blocks.
  static VeriMacro* Share(const VeriMacro* macro);
  // Drops one holder; the last frees the block.
  static void Free(VeriMacro* macro);
  VeriMacro(const VeriMacro&) = delete;
  VeriMacro& operator=(const VeriMacro&) = delete;

 private:
  VeriMacro() = default;
  const char* Text() const { return reinterpret_cast<const char*>(this + 1); }

  std::vector<VeriMacroFormal>* m_formals = nullptr;  // owned; null without a parameter list
  uint32_t m_name_size = 0;
  uint32_t m_body_size = 0;
  mutable uint32_t m_holders = 1;
  uint32_t m_hash = 0;
};

// What the files of one compile leave to the files after them. Each file is
// a step: what it defined and undefined counts for every later step, so a
// file started at step s sees what the steps before s left, whatever order
// the files are analysed in. Steps are recorded in increasing order and a
// step's record never changes, so the view of a step is fixed once all the
// steps before it are recorded.
class VeriMacroHistory {
 public:
  VeriMacroHistory();
  ~VeriMacroHistory();
  VeriMacroHistory(const VeriMacroHistory&) = delete;
  VeriMacroHistory& operator=(const VeriMacroHistory&) = delete;

  // Whether a step before step changed the name (hash: VeriMacro::HashOf):
  // macro is what it left (null: undefined).
  bool Lookup(std::string_view name, uint32_t hash, unsigned step, const VeriMacro*& macro) const;
  // Whether any step before step changed anything.
  bool ChangedBefore(unsigned step) const { return m_first_step < step; }
  // Forgets what step and the steps after it changed, once no unit can
  // start after them.
  void ForgetFrom(unsigned step);
  // Never the same for two histories: with a step it names a view.
  uint64_t Serial() const { return m_serial; }
  // Every name the steps before step left defined.
  template <typename VISIT>
  void ForEachDefined(unsigned step, VISIT&& visit) const {
    for (const std::unique_ptr<NAME_CHANGES>& name : m_names) {
      const VeriMacro* macro = LastBefore(*name, step);
      if (macro) visit(std::string_view(name->name));
    }
  }

 private:
  friend class VeriMacroTable;
  struct CHANGE {
    unsigned step;
    VeriMacro* macro;  // one holder; null: undefined
  };
  // A name's changes in step order. Looked up by the hash the table has
  // already made, as every use of a macro asks.
  struct NAME_CHANGES {
    std::string name;
    uint32_t hash;
    std::vector<CHANGE> changes;
  };
  // A name's entry in the index. Most names changed once, to a definition:
  // their slot answers a look-up with the macro's own block, which the user
  // of the macro reads next anyway, and the name's changes stay untouched.
  struct SLOT {
    NAME_CHANGES* name = nullptr;     // null: an empty slot
    const VeriMacro* only = nullptr;  // the macro of the name's only change, if it defined one
    uint32_t hash = 0;
    unsigned first_step = 0;  // of the name's first change
  };
  static const VeriMacro* LastBefore(const NAME_CHANGES& name, unsigned step);
  static SLOT SlotFor(NAME_CHANGES& name);
  // The name's slot: its entry, or the empty slot where it belongs.
  size_t SlotOf(std::string_view name, uint32_t hash) const;
  // Puts every name in a fresh table of slots entries.
  void Rehash(size_t slots);
  void Record(unsigned step, std::string_view name, const VeriMacro* macro);

  std::vector<std::unique_ptr<NAME_CHANGES>> m_names;
  std::vector<SLOT> m_slots;  // power-of-two size, at most half full
  unsigned m_first_step = ~0u;
  uint64_t m_serial;
};

// Where a compilation unit starts in a history: it sees what the steps
// before step left. No history: the user macros alone.
struct VeriMacroStart {
  std::shared_ptr<const VeriMacroHistory> history;
  unsigned step = 0;
};

struct VeriMacroKey {
  // The user layer's definitions, shared while that layer is unchanged.
  std::shared_ptr<const std::string> user;
  // The history's serial (0: none); with the step it names a view, whose
  // macros never change.
  uint64_t history = 0;
  unsigned step = 0;
  // The unit layer's definitions and the names it hides.
  std::string unit;
  bool operator==(const VeriMacroKey& other) const {
    return (user == other.user || (user && other.user && *user == *other.user)) && history == other.history &&
           step == other.step && unit == other.unit;
  }
};

class VeriMacroTable {
 public:
  VeriMacroTable() = default;
  VeriMacroTable(const VeriMacroTable&) = delete;
  VeriMacroTable& operator=(const VeriMacroTable&) = delete;

  const VeriMacro* Find(std::string_view name) const;
  bool IsDefined(std::string_view name) const { return Find(name) != nullptr; }

  // A `define of the sources; answers true when it replaces a macro with
  // another body or other formals.
  bool Define(VeriMacroDefinition macro);
  // The same for a finished macro, which the table then shares.
  bool Define(const VeriMacro& macro);
  // `undef; answers false when nothing was defined.
  bool Undefine(std::string_view name);
  // `undefineall: every macro of the unit, and every user macro for the unit.
  void UndefineAll();

  // A macro of the program: value null defines it without text, parameters
  // null without a parameter list ("a,b" or "a,b=1" give formals).
  void DefineUser(const char* name, const char* value, const char* parameters);
  bool UndefineUser(const char* name);

  // Closes the unit and opens one that sees, under its own macros, what
  // the steps before start's step left.
  void StartUnit(const VeriMacroStart& start);
  // Records what the unit defined and undefined as step of the history, for
  // the units started at later steps. Steps must be recorded in increasing
  // order.
  void RecordUnit(VeriMacroHistory& history, unsigned step) const;

  // Drops the unit's macros and the history it was started from.
  void CloseUnit();
  void Clear();

  // What the table expands as, in parts that compare quickly: equal for
  // tables that expand alike. The user layer's part is kept until that layer
  // changes (every file's scan and analysis ask, and the program defines many
  // macros).
  VeriMacroKey Key() const;
  // The key as one text, every definition in a fixed order.
  std::string Fingerprint() const;

 private:
  // Macros by name: an open-addressed index of the macros' blocks (a node
  // and a bucket per macro would cost more than most macros' text).
  class MACRO_SET {
   public:
    MACRO_SET() = default;
    MACRO_SET(const MACRO_SET&) = delete;
    MACRO_SET& operator=(const MACRO_SET&) = delete;
    ~MACRO_SET() { Clear(); }
    const VeriMacro* Find(std::string_view name, uint32_t hash) const;
    // Puts the macro in place of one of the same name.
    void Put(VeriMacro* macro);
    bool Erase(std::string_view name);
    void Clear();
    bool Empty() const { return m_size == 0; }
    // Stops at the last macro: a set emptied for the next unit is not walked.
    template <typename VISIT>
    void ForEach(VISIT&& visit) const {
      for (size_t i = 0, left = m_size; left > 0; ++i) {
        if (!m_slots[i]) continue;
        visit(*m_slots[i]);
        --left;
      }
    }

   private:
    size_t SlotOf(std::string_view name, uint32_t hash) const;
  // Puts every name in a fresh table of slots entries.
  void Rehash(size_t slots);
    void Grow();
    std::vector<VeriMacro*> m_slots;  // power-of-two size, at most half full
    size_t m_size = 0;
  };
  struct STRING_HASH {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };

  void UserChanged() { m_user_fingerprint.reset(); }
  // A layer's definitions, one line each, sorted.
  static void AppendLayer(const MACRO_SET& macros, std::string& out);
  const VeriMacro* Find(std::string_view name, uint32_t hash) const;
  // Below the unit layer: the history, then the user macros.
  const VeriMacro* FindBelowUnit(std::string_view name, uint32_t hash) const;

  MACRO_SET m_user;
  MACRO_SET m_unit;
  std::shared_ptr<const VeriMacroHistory> m_history;  // null: none
  unsigned m_step = 0;
  // Names the unit undefined, hidden in the layers below it.
  std::unordered_set<std::string, STRING_HASH, std::equal_to<>> m_hidden;
  mutable std::shared_ptr<const std::string> m_user_fingerprint;
};

// Definitions read from included texts, by where they start in the text: a
// header that every compilation unit includes defines the same macros in
// each, and the memo hands the finished macro over instead of reading its
// text again. An entry holds its text, so no other text can take its
// address; the file sorter drops them all with its other kept reads.
class VeriDefinitionMemo {
 public:
  struct KNOWN {
    std::shared_ptr<const void> text;
    VeriMacro* macro = nullptr;  // one holder
    const char* end = nullptr;   // where the definition's reading stopped
    unsigned lines = 0;          // line ends it continued over
  };
  // Null when nothing is known from at.
  static const KNOWN* Find(const char* at);
  static void Keep(const char* at, KNOWN known);
  static void Clear();
};

// Splits a formal list such as "a, b = 8" into formals and defaults; false
// when a formal is not an identifier.
bool ParseVeriMacroFormals(std::string_view text, VeriMacroDefinition& macro);

}  // namespace Verific
