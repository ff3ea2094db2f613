-- Package FLOAT_GENERIC_PKG of library IEEE (VHDL-2008): floating point types
-- and operations, generic in their sizes, rounding and checks, as
-- declarations for analysis.
library ieee;
use std.textio.all;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use ieee.fixed_float_types.all;

package float_generic_pkg is
  generic (
    float_exponent_width : natural := 8;
    float_fraction_width : natural := 23;
    float_round_style : round_type := round_nearest;
    float_denormalize : boolean := true;
    float_check_error : boolean := true;
    float_guard_bits : natural := 3;
    no_warning : boolean := false;
    package fixed_pkg is new ieee.fixed_generic_pkg generic map (<>));

  use fixed_pkg.all;

  type unresolved_float is array (integer range <>) of std_ulogic;
  alias u_float is unresolved_float;
  subtype float is (resolved) unresolved_float;
  subtype unresolved_float32 is unresolved_float (8 downto -23);
  alias u_float32 is unresolved_float32;
  subtype float32 is float (8 downto -23);
  subtype unresolved_float64 is unresolved_float (11 downto -52);
  alias u_float64 is unresolved_float64;
  subtype float64 is float (11 downto -52);
  subtype unresolved_float128 is unresolved_float (15 downto -112);
  alias u_float128 is unresolved_float128;
  subtype float128 is float (15 downto -112);
  type valid_fpstate is (nan, quiet_nan, neg_inf, neg_normal, neg_denormal, neg_zero, pos_zero, pos_denormal,
                         pos_normal, pos_inf, isx);
  -- Deferred in the standard, whose body gives it this value: the tree has
  -- no package bodies.
  constant fphdlsynth_or_real : boolean := true;
  function classfp (x : unresolved_float; check_error : boolean := float_check_error) return valid_fpstate;
  function "abs" (arg : unresolved_float) return unresolved_float;
  function "-" (arg : unresolved_float) return unresolved_float;
  function "+" (l, r : unresolved_float) return unresolved_float;
  function "-" (l, r : unresolved_float) return unresolved_float;
  function "*" (l, r : unresolved_float) return unresolved_float;
  function "/" (l, r : unresolved_float) return unresolved_float;
  function "rem" (l, r : unresolved_float) return unresolved_float;
  function "mod" (l, r : unresolved_float) return unresolved_float;
  function add (
    l, r : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant guard : natural := float_guard_bits;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function subtract (
    l, r : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant guard : natural := float_guard_bits;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function multiply (
    l, r : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant guard : natural := float_guard_bits;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function divide (
    l, r : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant guard : natural := float_guard_bits;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function remainder (
    l, r : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant guard : natural := float_guard_bits;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function modulo (
    l, r : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant guard : natural := float_guard_bits;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function reciprocal (
    arg : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant guard : natural := float_guard_bits;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function dividebyp2 (
    l, r : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant guard : natural := float_guard_bits;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function mac (
    l, r, c : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant guard : natural := float_guard_bits;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function sqrt (
    arg : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant guard : natural := float_guard_bits;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function is_negative (arg : unresolved_float) return boolean;
  function eq (
    l, r : unresolved_float;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return boolean;
  function ne (
    l, r : unresolved_float;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return boolean;
  function lt (
    l, r : unresolved_float;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return boolean;
  function gt (
    l, r : unresolved_float;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return boolean;
  function le (
    l, r : unresolved_float;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return boolean;
  function ge (
    l, r : unresolved_float;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return boolean;
  function "=" (l, r : unresolved_float) return boolean;
  function "/=" (l, r : unresolved_float) return boolean;
  function ">=" (l, r : unresolved_float) return boolean;
  function "<=" (l, r : unresolved_float) return boolean;
  function ">" (l, r : unresolved_float) return boolean;
  function "<" (l, r : unresolved_float) return boolean;
  function "?=" (l, r : unresolved_float) return std_ulogic;
  function "?/=" (l, r : unresolved_float) return std_ulogic;
  function "?>" (l, r : unresolved_float) return std_ulogic;
  function "?>=" (l, r : unresolved_float) return std_ulogic;
  function "?<" (l, r : unresolved_float) return std_ulogic;
  function "?<=" (l, r : unresolved_float) return std_ulogic;
  function std_match (l, r : unresolved_float) return boolean;
  function find_rightmost (arg : unresolved_float; y : std_ulogic) return integer;
  function find_leftmost (arg : unresolved_float; y : std_ulogic) return integer;
  function maximum (l, r : unresolved_float) return unresolved_float;
  function minimum (l, r : unresolved_float) return unresolved_float;
  function resize (
    arg : unresolved_float;
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width;
    constant round_style : round_type := float_round_style;
    constant check_error : boolean := float_check_error;
    constant denormalize_in : boolean := float_denormalize;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function resize (
    arg : unresolved_float;
    size_res : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant check_error : boolean := float_check_error;
    constant denormalize_in : boolean := float_denormalize;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function to_float32 (
    arg : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant check_error : boolean := float_check_error;
    constant denormalize_in : boolean := float_denormalize;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float32;
  function to_float64 (
    arg : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant check_error : boolean := float_check_error;
    constant denormalize_in : boolean := float_denormalize;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float64;
  function to_float128 (
    arg : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant check_error : boolean := float_check_error;
    constant denormalize_in : boolean := float_denormalize;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float128;
  function to_slv (arg : unresolved_float) return std_logic_vector;
  alias to_stdlogicvector is to_slv [unresolved_float return std_logic_vector];
  alias to_std_logic_vector is to_slv [unresolved_float return std_logic_vector];
  function to_sulv (arg : unresolved_float) return std_ulogic_vector;
  alias to_stdulogicvector is to_sulv [unresolved_float return std_ulogic_vector];
  alias to_std_ulogic_vector is to_sulv [unresolved_float return std_ulogic_vector];
  function to_float (
    arg : std_ulogic_vector;
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width)
    return unresolved_float;
  function to_float (
    arg : integer;
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width;
    constant round_style : round_type := float_round_style)
    return unresolved_float;
  function to_float (
    arg : real;
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width;
    constant round_style : round_type := float_round_style;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function to_float (
    arg : unresolved_unsigned;
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width;
    constant round_style : round_type := float_round_style)
    return unresolved_float;
  function to_float (
    arg : unresolved_signed;
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width;
    constant round_style : round_type := float_round_style)
    return unresolved_float;
  function to_float (
    arg : unresolved_ufixed;
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width;
    constant round_style : round_type := float_round_style;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function to_float (
    arg : unresolved_sfixed;
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width;
    constant round_style : round_type := float_round_style;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function to_float (
    arg : integer;
    size_res : unresolved_float;
    constant round_style : round_type := float_round_style)
    return unresolved_float;
  function to_float (
    arg : real;
    size_res : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function to_float (
    arg : unresolved_unsigned;
    size_res : unresolved_float;
    constant round_style : round_type := float_round_style)
    return unresolved_float;
  function to_float (
    arg : unresolved_signed;
    size_res : unresolved_float;
    constant round_style : round_type := float_round_style)
    return unresolved_float;
  function to_float (arg : std_ulogic_vector; size_res : unresolved_float) return unresolved_float;
  function to_float (
    arg : unresolved_ufixed;
    size_res : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function to_float (
    arg : unresolved_sfixed;
    size_res : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function to_unsigned (
    arg : unresolved_float;
    constant size : natural;
    constant round_style : round_type := float_round_style;
    constant check_error : boolean := float_check_error)
    return unresolved_unsigned;
  function to_signed (
    arg : unresolved_float;
    constant size : natural;
    constant round_style : round_type := float_round_style;
    constant check_error : boolean := float_check_error)
    return unresolved_signed;
  function to_ufixed (
    arg : unresolved_float;
    constant left_index : integer;
    constant right_index : integer;
    constant round_style : fixed_round_style_type := fixed_round_style;
    constant overflow_style : fixed_overflow_style_type := fixed_overflow_style;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return unresolved_ufixed;
  function to_sfixed (
    arg : unresolved_float;
    constant left_index : integer;
    constant right_index : integer;
    constant round_style : fixed_round_style_type := fixed_round_style;
    constant overflow_style : fixed_overflow_style_type := fixed_overflow_style;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return unresolved_sfixed;
  function to_unsigned (
    arg : unresolved_float;
    size_res : unresolved_unsigned;
    constant round_style : round_type := float_round_style;
    constant check_error : boolean := float_check_error)
    return unresolved_unsigned;
  function to_signed (
    arg : unresolved_float;
    size_res : unresolved_signed;
    constant round_style : round_type := float_round_style;
    constant check_error : boolean := float_check_error)
    return unresolved_signed;
  function to_ufixed (
    arg : unresolved_float;
    size_res : unresolved_ufixed;
    constant round_style : fixed_round_style_type := fixed_round_style;
    constant overflow_style : fixed_overflow_style_type := fixed_overflow_style;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return unresolved_ufixed;
  function to_sfixed (
    arg : unresolved_float;
    size_res : unresolved_sfixed;
    constant round_style : fixed_round_style_type := fixed_round_style;
    constant overflow_style : fixed_overflow_style_type := fixed_overflow_style;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return unresolved_sfixed;
  function to_real (
    arg : unresolved_float;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return real;
  function to_integer (
    arg : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant check_error : boolean := float_check_error)
    return integer;
  function realtobits (arg : real) return std_ulogic_vector;
  function bitstoreal (arg : std_ulogic_vector) return real;
  function to_01 (arg : unresolved_float; xmap : std_logic := '0') return unresolved_float;
  function is_x (arg : unresolved_float) return boolean;
  function to_x01 (arg : unresolved_float) return unresolved_float;
  function to_x01z (arg : unresolved_float) return unresolved_float;
  function to_ux01 (arg : unresolved_float) return unresolved_float;
  procedure break_number (
    arg : in unresolved_float;
    denormalize : in boolean := float_denormalize;
    check_error : in boolean := float_check_error;
    fract : out unresolved_unsigned;
    expon : out unresolved_signed;
    sign : out std_ulogic);
  procedure break_number (
    arg : in unresolved_float;
    denormalize : in boolean := float_denormalize;
    check_error : in boolean := float_check_error;
    fract : out unresolved_ufixed;
    expon : out unresolved_signed;
    sign : out std_ulogic);
  function normalize (
    fract : unresolved_unsigned;
    expon : unresolved_signed;
    sign : std_ulogic;
    sticky : std_ulogic := '0';
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width;
    constant round_style : round_type := float_round_style;
    constant denormalize : boolean := float_denormalize;
    constant nguard : natural := float_guard_bits)
    return unresolved_float;
  function normalize (
    fract : unresolved_ufixed;
    expon : unresolved_signed;
    sign : std_ulogic;
    sticky : std_ulogic := '0';
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width;
    constant round_style : round_type := float_round_style;
    constant denormalize : boolean := float_denormalize;
    constant nguard : natural := float_guard_bits)
    return unresolved_float;
  function normalize (
    fract : unresolved_unsigned;
    expon : unresolved_signed;
    sign : std_ulogic;
    sticky : std_ulogic := '0';
    size_res : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant denormalize : boolean := float_denormalize;
    constant nguard : natural := float_guard_bits)
    return unresolved_float;
  function normalize (
    fract : unresolved_ufixed;
    expon : unresolved_signed;
    sign : std_ulogic;
    sticky : std_ulogic := '0';
    size_res : unresolved_float;
    constant round_style : round_type := float_round_style;
    constant denormalize : boolean := float_denormalize;
    constant nguard : natural := float_guard_bits)
    return unresolved_float;
  function "+" (l : unresolved_float; r : real) return unresolved_float;
  function "+" (l : real; r : unresolved_float) return unresolved_float;
  function "+" (l : unresolved_float; r : integer) return unresolved_float;
  function "+" (l : integer; r : unresolved_float) return unresolved_float;
  function "-" (l : unresolved_float; r : real) return unresolved_float;
  function "-" (l : real; r : unresolved_float) return unresolved_float;
  function "-" (l : unresolved_float; r : integer) return unresolved_float;
  function "-" (l : integer; r : unresolved_float) return unresolved_float;
  function "*" (l : unresolved_float; r : real) return unresolved_float;
  function "*" (l : real; r : unresolved_float) return unresolved_float;
  function "*" (l : unresolved_float; r : integer) return unresolved_float;
  function "*" (l : integer; r : unresolved_float) return unresolved_float;
  function "/" (l : unresolved_float; r : real) return unresolved_float;
  function "/" (l : real; r : unresolved_float) return unresolved_float;
  function "/" (l : unresolved_float; r : integer) return unresolved_float;
  function "/" (l : integer; r : unresolved_float) return unresolved_float;
  function "rem" (l : unresolved_float; r : real) return unresolved_float;
  function "rem" (l : real; r : unresolved_float) return unresolved_float;
  function "rem" (l : unresolved_float; r : integer) return unresolved_float;
  function "rem" (l : integer; r : unresolved_float) return unresolved_float;
  function "mod" (l : unresolved_float; r : real) return unresolved_float;
  function "mod" (l : real; r : unresolved_float) return unresolved_float;
  function "mod" (l : unresolved_float; r : integer) return unresolved_float;
  function "mod" (l : integer; r : unresolved_float) return unresolved_float;
  function "=" (l : unresolved_float; r : real) return boolean;
  function "/=" (l : unresolved_float; r : real) return boolean;
  function ">=" (l : unresolved_float; r : real) return boolean;
  function "<=" (l : unresolved_float; r : real) return boolean;
  function ">" (l : unresolved_float; r : real) return boolean;
  function "<" (l : unresolved_float; r : real) return boolean;
  function "=" (l : real; r : unresolved_float) return boolean;
  function "/=" (l : real; r : unresolved_float) return boolean;
  function ">=" (l : real; r : unresolved_float) return boolean;
  function "<=" (l : real; r : unresolved_float) return boolean;
  function ">" (l : real; r : unresolved_float) return boolean;
  function "<" (l : real; r : unresolved_float) return boolean;
  function "=" (l : unresolved_float; r : integer) return boolean;
  function "/=" (l : unresolved_float; r : integer) return boolean;
  function ">=" (l : unresolved_float; r : integer) return boolean;
  function "<=" (l : unresolved_float; r : integer) return boolean;
  function ">" (l : unresolved_float; r : integer) return boolean;
  function "<" (l : unresolved_float; r : integer) return boolean;
  function "=" (l : integer; r : unresolved_float) return boolean;
  function "/=" (l : integer; r : unresolved_float) return boolean;
  function ">=" (l : integer; r : unresolved_float) return boolean;
  function "<=" (l : integer; r : unresolved_float) return boolean;
  function ">" (l : integer; r : unresolved_float) return boolean;
  function "<" (l : integer; r : unresolved_float) return boolean;
  function "?=" (l : unresolved_float; r : real) return std_ulogic;
  function "?/=" (l : unresolved_float; r : real) return std_ulogic;
  function "?>" (l : unresolved_float; r : real) return std_ulogic;
  function "?>=" (l : unresolved_float; r : real) return std_ulogic;
  function "?<" (l : unresolved_float; r : real) return std_ulogic;
  function "?<=" (l : unresolved_float; r : real) return std_ulogic;
  function "?=" (l : real; r : unresolved_float) return std_ulogic;
  function "?/=" (l : real; r : unresolved_float) return std_ulogic;
  function "?>" (l : real; r : unresolved_float) return std_ulogic;
  function "?>=" (l : real; r : unresolved_float) return std_ulogic;
  function "?<" (l : real; r : unresolved_float) return std_ulogic;
  function "?<=" (l : real; r : unresolved_float) return std_ulogic;
  function "?=" (l : unresolved_float; r : integer) return std_ulogic;
  function "?/=" (l : unresolved_float; r : integer) return std_ulogic;
  function "?>" (l : unresolved_float; r : integer) return std_ulogic;
  function "?>=" (l : unresolved_float; r : integer) return std_ulogic;
  function "?<" (l : unresolved_float; r : integer) return std_ulogic;
  function "?<=" (l : unresolved_float; r : integer) return std_ulogic;
  function "?=" (l : integer; r : unresolved_float) return std_ulogic;
  function "?/=" (l : integer; r : unresolved_float) return std_ulogic;
  function "?>" (l : integer; r : unresolved_float) return std_ulogic;
  function "?>=" (l : integer; r : unresolved_float) return std_ulogic;
  function "?<" (l : integer; r : unresolved_float) return std_ulogic;
  function "?<=" (l : integer; r : unresolved_float) return std_ulogic;
  function maximum (l : unresolved_float; r : real) return unresolved_float;
  function minimum (l : unresolved_float; r : real) return unresolved_float;
  function maximum (l : real; r : unresolved_float) return unresolved_float;
  function minimum (l : real; r : unresolved_float) return unresolved_float;
  function maximum (l : unresolved_float; r : integer) return unresolved_float;
  function minimum (l : unresolved_float; r : integer) return unresolved_float;
  function maximum (l : integer; r : unresolved_float) return unresolved_float;
  function minimum (l : integer; r : unresolved_float) return unresolved_float;
  function "not" (l : unresolved_float) return unresolved_float;
  function "and" (l, r : unresolved_float) return unresolved_float;
  function "or" (l, r : unresolved_float) return unresolved_float;
  function "nand" (l, r : unresolved_float) return unresolved_float;
  function "nor" (l, r : unresolved_float) return unresolved_float;
  function "xor" (l, r : unresolved_float) return unresolved_float;
  function "xnor" (l, r : unresolved_float) return unresolved_float;
  function "and" (l : std_ulogic; r : unresolved_float) return unresolved_float;
  function "and" (l : unresolved_float; r : std_ulogic) return unresolved_float;
  function "or" (l : std_ulogic; r : unresolved_float) return unresolved_float;
  function "or" (l : unresolved_float; r : std_ulogic) return unresolved_float;
  function "nand" (l : std_ulogic; r : unresolved_float) return unresolved_float;
  function "nand" (l : unresolved_float; r : std_ulogic) return unresolved_float;
  function "nor" (l : std_ulogic; r : unresolved_float) return unresolved_float;
  function "nor" (l : unresolved_float; r : std_ulogic) return unresolved_float;
  function "xor" (l : std_ulogic; r : unresolved_float) return unresolved_float;
  function "xor" (l : unresolved_float; r : std_ulogic) return unresolved_float;
  function "xnor" (l : std_ulogic; r : unresolved_float) return unresolved_float;
  function "xnor" (l : unresolved_float; r : std_ulogic) return unresolved_float;
  function "and" (l : unresolved_float) return std_ulogic;
  function "nand" (l : unresolved_float) return std_ulogic;
  function "or" (l : unresolved_float) return std_ulogic;
  function "nor" (l : unresolved_float) return std_ulogic;
  function "xor" (l : unresolved_float) return std_ulogic;
  function "xnor" (l : unresolved_float) return std_ulogic;
  function copysign (x, y : unresolved_float) return unresolved_float;
  function scalb (
    y : unresolved_float;
    n : integer;
    constant round_style : round_type := float_round_style;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function scalb (
    y : unresolved_float;
    n : unresolved_signed;
    constant round_style : round_type := float_round_style;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function logb (x : unresolved_float) return integer;
  function logb (x : unresolved_float) return unresolved_signed;
  function nextafter (
    x, y : unresolved_float;
    constant check_error : boolean := float_check_error;
    constant denormalize : boolean := float_denormalize)
    return unresolved_float;
  function unordered (x, y : unresolved_float) return boolean;
  function finite (x : unresolved_float) return boolean;
  function isnan (x : unresolved_float) return boolean;
  function zerofp (
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width)
    return unresolved_float;
  function nanfp (
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width)
    return unresolved_float;
  function qnanfp (
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width)
    return unresolved_float;
  function pos_inffp (
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width)
    return unresolved_float;
  function neg_inffp (
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width)
    return unresolved_float;
  function neg_zerofp (
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width)
    return unresolved_float;
  function zerofp (size_res : unresolved_float) return unresolved_float;
  function nanfp (size_res : unresolved_float) return unresolved_float;
  function qnanfp (size_res : unresolved_float) return unresolved_float;
  function pos_inffp (size_res : unresolved_float) return unresolved_float;
  function neg_inffp (size_res : unresolved_float) return unresolved_float;
  function neg_zerofp (size_res : unresolved_float) return unresolved_float;
  procedure write (l : inout line; value : in unresolved_float; justified : in side := right; field : in width := 0);
  procedure read (l : inout line; value : out unresolved_float);
  procedure read (l : inout line; value : out unresolved_float; good : out boolean);
  alias bread is read [line, unresolved_float, boolean];
  alias bread is read [line, unresolved_float];
  alias bwrite is write [line, unresolved_float, side, width];
  alias binary_read is read [line, unresolved_float, boolean];
  alias binary_read is read [line, unresolved_float];
  alias binary_write is write [line, unresolved_float, side, width];
  procedure owrite (l : inout line; value : in unresolved_float; justified : in side := right; field : in width := 0);
  procedure oread (l : inout line; value : out unresolved_float);
  procedure oread (l : inout line; value : out unresolved_float; good : out boolean);
  alias octal_read is oread [line, unresolved_float, boolean];
  alias octal_read is oread [line, unresolved_float];
  alias octal_write is owrite [line, unresolved_float, side, width];
  procedure hwrite (l : inout line; value : in unresolved_float; justified : in side := right; field : in width := 0);
  procedure hread (l : inout line; value : out unresolved_float);
  procedure hread (l : inout line; value : out unresolved_float; good : out boolean);
  alias hex_read is hread [line, unresolved_float, boolean];
  alias hex_read is hread [line, unresolved_float];
  alias hex_write is hwrite [line, unresolved_float, side, width];
  function to_string (value : unresolved_float) return string;
  alias to_bstring is to_string [unresolved_float return string];
  alias to_binary_string is to_string [unresolved_float return string];
  function to_hstring (value : unresolved_float) return string;
  alias to_hex_string is to_hstring [unresolved_float return string];
  function to_ostring (value : unresolved_float) return string;
  alias to_octal_string is to_ostring [unresolved_float return string];
  function from_string (
    bstring : string;
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width)
    return unresolved_float;
  alias from_bstring is from_string [string, natural, natural return unresolved_float];
  alias from_binary_string is from_string [string, natural, natural return unresolved_float];
  function from_ostring (
    ostring : string;
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width)
    return unresolved_float;
  alias from_octal_string is from_ostring [string, natural, natural return unresolved_float];
  function from_hstring (
    hstring : string;
    constant exponent_width : natural := float_exponent_width;
    constant fraction_width : natural := float_fraction_width)
    return unresolved_float;
  alias from_hex_string is from_hstring [string, natural, natural return unresolved_float];
  function from_string (bstring : string; size_res : unresolved_float) return unresolved_float;
  alias from_bstring is from_string [string, unresolved_float return unresolved_float];
  alias from_binary_string is from_string [string, unresolved_float return unresolved_float];
  function from_ostring (ostring : string; size_res : unresolved_float) return unresolved_float;
  alias from_octal_string is from_ostring [string, unresolved_float return unresolved_float];
  function from_hstring (hstring : string; size_res : unresolved_float) return unresolved_float;
  alias from_hex_string is from_hstring [string, unresolved_float return unresolved_float];
end package float_generic_pkg;
