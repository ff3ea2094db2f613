/*
 * Terms of gate nodes are taken from the small pool and given back with their size. An output
 * term's fan-outs form a ring through the input terms' m_next, with m_last pointing at the last
 * one hung on, so the first is m_last->m_next. Inserting goes after m_last, and removing walks the
 * ring to the predecessor. Both destructors unlink from the ring so no term keeps a pointer to a
 * destroyed one.
 */
#include "host/cdb/cdb_sgate_term.h"

#include <new>

#include "host/gen/gen_small_pool.h"
#include "host/cdb/cdb_text.h"
#include "host/msg/msg_internal_error.h"

static_assert(sizeof(CDB_SGATE_ITERM) <= 32 && sizeof(CDB_SGATE_OTERM) <= 32);

void* CDB_SGATE_TERM::operator new(size_t size) { return GEN_SMALL_POOL::take(size); }

// The size is passed back because the pool keeps no header to find it.
void CDB_SGATE_TERM::operator delete(void* term, size_t size) { GEN_SMALL_POOL::give_back(term, size); }

CDB_SGATE_ITERM::~CDB_SGATE_ITERM() {
  if (m_driver) m_driver->remove_fanout(this);
}

void CDB_SGATE_ITERM::set_vcc() {
  if (m_driver) MSG_INTERNAL_ERROR::report("a term with a driver is tied to vcc", "CDB", __FILE__, __LINE__);
  // Clearing gnd keeps a term from being both constants at once.
  m_flags = uint8_t((m_flags & ~kGnd) | kVcc);
}

void CDB_SGATE_ITERM::set_gnd() {
  if (m_driver) MSG_INTERNAL_ERROR::report("a term with a driver is tied to gnd", "CDB", __FILE__, __LINE__);
  m_flags = uint8_t((m_flags & ~kVcc) | kGnd);
}

void CDB_SGATE_ITERM::disconnect() {
  if (m_driver) m_driver->remove_fanout(this);
  m_flags = uint8_t(m_flags & ~(kVcc | kGnd));
}

CDB_SGATE_OTERM::~CDB_SGATE_OTERM() {
  // One pass round the ring: taking the fan-outs off one by one would walk it
  // again for each (a net of a million loads took minutes).
  if (m_last) {
    CDB_SGATE_ITERM* at = m_last->m_next;
    // Breaking the ring here turns it into a list that ends at null.
    m_last->m_next = nullptr;
    while (at) {
      CDB_SGATE_ITERM* next = at->m_next;
      at->m_driver = nullptr;
      at->m_next = nullptr;
      at = next;
    }
    m_last = nullptr;
  }
  cdb_free_text(m_name);
}

void CDB_SGATE_OTERM::insert_fanout(CDB_SGATE_ITERM* iterm) {
  if (!iterm || iterm->is_connected())
    MSG_INTERNAL_ERROR::report("iterm && !iterm->is_connected()", "CDB", __FILE__, __LINE__);
  iterm->m_driver = this;
  if (m_last) {
    iterm->m_next = m_last->m_next;
    // Example: with a alone (a->a), inserting b gives a->b->a and m_last = b, so a stays first.
    m_last->m_next = iterm;
  } else {
    iterm->m_next = iterm;
  }
  m_last = iterm;
}

void CDB_SGATE_OTERM::remove_fanout(CDB_SGATE_ITERM* iterm) {
  CDB_SGATE_ITERM* before = m_last;
  while (before->m_next != iterm) before = before->m_next;
  if (before == iterm) {
    m_last = nullptr;  // it was the only one
  } else {
    before->m_next = iterm->m_next;
    if (m_last == iterm) m_last = before;
  }
  iterm->m_driver = nullptr;
  iterm->m_next = nullptr;
}

unsigned CDB_SGATE_OTERM::get_fanout_count() const {
  unsigned count = 0;
  for (const CDB_SGATE_ITERM* at = get_first_fanout(); at; at = get_next_fanout(at)) ++count;
  return count;
}

void CDB_SGATE_OTERM::set_all_fanouts_constant(bool vcc) {
  // Example: vcc true on an inverted term ties the fan-outs to gnd.
  const bool value = vcc != is_inverted();
  while (CDB_SGATE_ITERM* fanout = get_first_fanout()) {
    remove_fanout(fanout);
    // Removed first, because tying a term that still has a driver is an internal error.
    value ? fanout->set_vcc() : fanout->set_gnd();
  }
}

void CDB_SGATE_OTERM::move_invert_to_fanouts() {
  if (!is_inverted()) return;
  for (CDB_SGATE_ITERM* fanout = get_first_fanout(); fanout; fanout = get_next_fanout(fanout)) fanout->invert();
  invert();
}

void CDB_SGATE_OTERM::set_string_name(const char* name) {
  char* old = m_name;
  // Copied before the old text is freed, so passing the current name works.
  m_name = cdb_copy_text(name);
  cdb_free_text(old);
}
