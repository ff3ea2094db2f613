-- Package STD_LOGIC_TEXTIO of library IEEE (VHDL-1993): reading and
-- writing std_ulogic and its vectors in binary, octal and hexadecimal, as
-- declarations for analysis.
library ieee;
use std.textio.all;
use ieee.std_logic_1164.all;

package std_logic_textio is
  procedure read (l : inout line; value : out std_ulogic);
  procedure read (l : inout line; value : out std_ulogic; good : out boolean);
  procedure read (l : inout line; value : out std_ulogic_vector);
  procedure read (l : inout line; value : out std_ulogic_vector; good : out boolean);
  procedure write (l : inout line; value : in std_ulogic; justified : in side := right; field : in width := 0);
  procedure write (l : inout line; value : in std_ulogic_vector; justified : in side := right; field : in width := 0);
  procedure read (l : inout line; value : out std_logic_vector);
  procedure read (l : inout line; value : out std_logic_vector; good : out boolean);
  procedure write (l : inout line; value : in std_logic_vector; justified : in side := right; field : in width := 0);
  procedure hread (l : inout line; value : out std_ulogic_vector);
  procedure hread (l : inout line; value : out std_ulogic_vector; good : out boolean);
  procedure hwrite (l : inout line; value : in std_ulogic_vector; justified : in side := right; field : in width := 0);
  procedure hread (l : inout line; value : out std_logic_vector);
  procedure hread (l : inout line; value : out std_logic_vector; good : out boolean);
  procedure hwrite (l : inout line; value : in std_logic_vector; justified : in side := right; field : in width := 0);
  procedure oread (l : inout line; value : out std_ulogic_vector);
  procedure oread (l : inout line; value : out std_ulogic_vector; good : out boolean);
  procedure owrite (l : inout line; value : in std_ulogic_vector; justified : in side := right; field : in width := 0);
  procedure oread (l : inout line; value : out std_logic_vector);
  procedure oread (l : inout line; value : out std_logic_vector; good : out boolean);
  procedure owrite (l : inout line; value : in std_logic_vector; justified : in side := right; field : in width := 0);
end std_logic_textio;
