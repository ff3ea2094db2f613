// The demo's files as a file list: kovane_hdl -f demo.f reads its options
// and files as a simulator would ($DEMO from the environment).
+define+FAST_FILTER
--search-dir $DEMO/ip       # the transmitter is found there
$DEMO/rtl/demo_pkg.sv
$DEMO/rtl/counter.sv
/* the filter and its package */
$DEMO/rtl/filter_pkg.vhd
$DEMO/rtl/filter.vhd
${DEMO}/rtl/top.v
