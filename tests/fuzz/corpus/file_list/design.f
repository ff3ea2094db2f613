// a design list
-v lib/cells.v +incdir+${D}/rtl
-y lib +libext+.v
$HDL/top.sv /* packages */ pkg.sv
-f a.f # tail
-L work -f empty.f
