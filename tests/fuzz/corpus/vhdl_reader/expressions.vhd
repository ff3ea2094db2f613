(a + b * 2, others => x"FF") & t'(1, 2) & f(a)(3 downto 0) & 16#FF#E2 & 8UX"F" & ?? en & 10 ns
