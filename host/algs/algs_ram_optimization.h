// The host's RAM optimisations of a gate netlist it has received. The
// stand-in does not change the netlist: it counts the RAM nodes a run saw and
// notes the run in the call log, so callers can be checked for running it.
#pragma once

class CDB_SGATE_NETLIST;

class ALGS_RAM_OPTIMIZATION {
 public:
  virtual ~ALGS_RAM_OPTIMIZATION() = default;
  // True when the netlist was looked at (a null netlist is not).
  bool run(CDB_SGATE_NETLIST* netlist);
  unsigned rams_seen() const { return m_rams_seen; }

 protected:
  virtual const char* name() const = 0;

 private:
  unsigned m_rams_seen = 0;
};

// Sets the write enables of the netlist's synchronous RAM nodes.
class ALGS_RAM_OPT_SET_WRITE_ENABLE : public ALGS_RAM_OPTIMIZATION {
 protected:
  const char* name() const override { return "ALGS_RAM_OPT_SET_WRITE_ENABLE"; }
};
