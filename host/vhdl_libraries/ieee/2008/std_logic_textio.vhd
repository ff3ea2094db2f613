-- Package STD_LOGIC_TEXTIO of library IEEE (VHDL-2008). Its reading and
-- writing procedures belong to STD_LOGIC_1164 from this version on; the
-- package stays, empty, so that designs naming it still analyse.
package std_logic_textio is
end package std_logic_textio;
