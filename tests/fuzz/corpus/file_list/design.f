// a design list
-v lib/cells.v +incdir+${D}/rtl
-y lib +libext+.v
$L/top.sv /* packages */ pkg.sv
-f $L/a.f # tail
-L work -f ${L}/empty.f
