/*
 * A state machine owns duplicated copies of its state names and encodings. They are kept in two
 * maps keyed by flip-flop instance, and both the destructor and Forget release them. Forget and
 * Replace let the owning netlist clear this machine's references to an instance or net.
 */
#include "verific/database/Fsm.h"

#include "verific/util/Strings.h"

namespace Verific {

Fsm::Fsm(const char* name, linefile_type linefile) : DesignObj(name, linefile) {}

Fsm::~Fsm() {
  for (auto& entry : m_states) Strings::Release(entry.value);
  for (auto& entry : m_encodings) Strings::Release(entry.value);
}

bool Fsm::AddState(Instance* flip_flop, const char* state_name, const char* encoding) {
  if (!flip_flop || m_states.Contains(flip_flop)) return false;
  m_states.Insert(flip_flop, Strings::Duplicate(state_name));
  // Only flip-flops given an encoding get an entry, so StateEncodingText answers null for the
  // rest.
  if (encoding) m_encodings.Insert(flip_flop, Strings::Duplicate(encoding));
  return true;
}

bool Fsm::ContainsStateInstance(const Instance* instance) const {
  return m_states.Contains(const_cast<Instance*>(instance));
}

const char* Fsm::StateNameOf(const Instance* instance) const {
  char* const* name = m_states.Find(const_cast<Instance*>(instance));
  return name ? *name : nullptr;
}

const char* Fsm::StateEncodingText(const Instance* instance) const {
  char* const* encoding = m_encodings.Find(const_cast<Instance*>(instance));
  return encoding ? *encoding : nullptr;
}

// m_reset_async starts true, so until SetReset records a synchronous reset, asking with 0 answers
// null.
Net* Fsm::Reset(unsigned any_kind) const { return any_kind || !m_reset_async ? m_reset : nullptr; }

Instance* Fsm::ResetState(unsigned any_kind) const { return any_kind || !m_reset_async ? m_reset_state : nullptr; }

void Fsm::SetReset(Net* reset, bool asynchronous, Instance* reset_state) {
  m_reset = reset;
  m_reset_async = asynchronous;
  m_reset_state = reset_state;
}

void Fsm::Forget(const Instance* instance) {
  Instance* key = const_cast<Instance*>(instance);
  // The copied text is freed before Remove drops the only pointer to it.
  if (char** name = m_states.Find(key)) {
    Strings::Release(*name);
    m_states.Remove(key);
  }
  if (char** encoding = m_encodings.Find(key)) {
    Strings::Release(*encoding);
    m_encodings.Remove(key);
  }
  if (m_reset_state == instance) m_reset_state = nullptr;
}

void Fsm::Forget(const Net* net) { Replace(net, nullptr); }

void Fsm::Replace(const Net* net, Net* replacement) {
  if (m_clock == net) m_clock = replacement;
  if (m_reset == net) m_reset = replacement;
}

}  // namespace Verific
