package p; typedef logic [3:0] nib_t; endpackage
interface bus_if; logic v; modport m (output v); endinterface
module top import p::*; (bus_if.m b, input nib_t n);
  sub #(.T(nib_t), .N(4)) u [1:0] (.*);
  always_comb b.v = n inside {[1:3], 5};
  generate for (genvar i = 0; i < 2; i++) begin : g
    and a1 (w[i], n[i], n[i+1]);
  end endgenerate
endmodule
primitive u (q, a); output q; input a; table 0 : 1; 1 : 0; endtable endprimitive
config c; design work.top; endconfig
