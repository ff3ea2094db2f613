-- Package FIXED_FLOAT_TYPES of library IEEE (VHDL-2008): the rounding and
-- overflow styles of the fixed and floating point packages.
package fixed_float_types is
  type fixed_round_style_type is (fixed_round, fixed_truncate);
  type fixed_overflow_style_type is (fixed_saturate, fixed_wrap);
  type round_type is (round_nearest, round_inf, round_neginf, round_zero);
end package fixed_float_types;
