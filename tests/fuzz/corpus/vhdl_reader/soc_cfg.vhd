configuration soc_cfg of soc_top is
  for structural
    for io : gpio
      use entity work.gpio(rtl)
        generic map (WIDTH => 8);
    end for;
    for timers
    end for;
  end for;
end configuration soc_cfg;
