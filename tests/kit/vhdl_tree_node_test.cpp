// VHDL tree nodes keep their line-file handles in 32 bits: every handle,
// small or as large as the handle type allows, reads back as it was given,
// also when nodes are made on several threads at once.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "verific/vhdl/VhdlArena.h"
#include "verific/vhdl/VhdlExpression.h"
#include "verific/vhdl/VhdlIdDef.h"

using namespace Verific;

namespace {

// Files and lines on both sides of what fits beside each other.
constexpr linefile_type kHandles[] = {
    MakeLineFile(0, 0),          MakeLineFile(1, 1),          MakeLineFile(3, 131071),
    MakeLineFile(3, 131072),     MakeLineFile(16383, 7),      MakeLineFile(16384, 7),
    MakeLineFile(16383, 131071), MakeLineFile(70000, 2000000), MakeLineFile(0x1FFFFFFFFull, 0x7FFFFFFF),
};

TEST(VhdlTreeNodeTest, LineFileHandlesReadBackAsGiven) {
  VhdlArena arena;
  std::vector<const VhdlSimpleName*> names;
  for (linefile_type lf : kHandles) names.push_back(arena.Make<VhdlSimpleName>(lf, "s"));
  // A large handle given again gets the same place; made again, all still read back.
  for (linefile_type lf : kHandles) names.push_back(arena.Make<VhdlSimpleName>(lf, "s"));
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i]->Linefile(), kHandles[i % std::size(kHandles)]) << i;
}

TEST(VhdlTreeNodeTest, LargeHandlesFromSeveralThreadsStayApart) {
  constexpr unsigned kThreads = 4;
  constexpr unsigned kLines = 2000;
  std::vector<std::vector<linefile_type>> read(kThreads);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &read] {
      VhdlArena arena;
      std::vector<const VhdlSimpleName*> names;
      for (unsigned line = 0; line < kLines; ++line)
        names.push_back(arena.Make<VhdlSimpleName>(MakeLineFile(100000 + t, 500000 + line), "s"));
      for (const VhdlSimpleName* name : names) read[t].push_back(name->Linefile());
    });
  for (std::thread& thread : threads) thread.join();
  for (unsigned t = 0; t < kThreads; ++t)
    for (unsigned line = 0; line < kLines; ++line)
      ASSERT_EQ(read[t][line], MakeLineFile(100000 + t, 500000 + line)) << t << ":" << line;
}

// Names keep their text pointer in 32 bits: a text in the node's own arena
// (near), on the stack or in a separate block (usually far), each reads back
// as the very pointer given, for every node holding a name that way.
TEST(VhdlTreeNodeTest, NameTextsReadBackAsGivenNearOrFar) {
  VhdlArena arena;
  char on_stack[] = "stack_name";
  const auto separate = std::make_unique<char[]>(size_t(1) << 20);
  std::strcpy(separate.get(), "heap_name");
  const char* const texts[] = {arena.Copy("near_name"), on_stack, separate.get(), "literal_name"};
  for (int round = 0; round < 2; ++round)  // a far text given again reuses its place
    for (const char* text : texts) {
      auto* simple = arena.Make<VhdlSimpleName>(0, text);
      const auto* selected = arena.Make<VhdlSelectedName>(0, simple, text);
      EXPECT_EQ(simple->Designator(), text) << text;
      EXPECT_EQ(selected->Suffix(), text) << text;
      EXPECT_EQ(selected->Designator(), text) << text;
    }
}

// Identifiers keep their links in 32 bits too: a type, a homograph, a
// subtype indication, near, far or none, read back as given, also after being
// set again and across the blocks of the table of far targets.
TEST(VhdlTreeNodeTest, IdentifierLinksReadBackAsGivenNearFarOrNull) {
  VhdlArena arena;
  VhdlIdDef* near_type = arena.Make<VhdlIdDef>(0, "near_t", VhdlIdKind::TYPE);
  std::vector<std::unique_ptr<VhdlIdDef>> far;  // each its own heap block, many far ones
  for (int i = 0; i < 700; ++i) far.push_back(std::make_unique<VhdlIdDef>(0, "far_t", VhdlIdKind::TYPE));
  const auto separate = std::make_unique<char[]>(size_t(1) << 20);  // a block apart, far from the arena
  std::vector<VhdlIdDef*> targets{near_type, nullptr};
  for (const auto& id : far) targets.push_back(id.get());
  for (VhdlIdDef* target : targets) {
    VhdlIdDef* literal = arena.Make<VhdlIdDef>(0, "lit", VhdlIdKind::ENUMERATION_LITERAL);
    literal->SetType(target);
    literal->SetNextHomograph(target);
    EXPECT_EQ(literal->TypeMark(), target);
    EXPECT_EQ(literal->NextHomograph(), target);
    EXPECT_EQ(literal->DesignUnit(), nullptr);
    literal->SetNextHomograph(near_type);  // set again: the newest counts
    EXPECT_EQ(literal->NextHomograph(), near_type);
    EXPECT_STREQ(literal->IdName(), "lit");
  }
  auto* subtype = new (separate.get()) VhdlSubtypeIndication(0, nullptr, nullptr, arena);
  VhdlIdDef* signal = arena.Make<VhdlIdDef>(0, "s", VhdlIdKind::SIGNAL);
  signal->SetType(near_type);
  signal->SetSubtypeIndication(subtype);  // a subtype indication wins over a type set later
  signal->SetType(far.back().get());
  EXPECT_EQ(signal->SubtypeIndication(), subtype);
  signal->SetSubtypeIndication(nullptr);
  EXPECT_EQ(signal->SubtypeIndication(), nullptr);
  EXPECT_EQ(signal->TypeMark(), nullptr);
}

}  // namespace
