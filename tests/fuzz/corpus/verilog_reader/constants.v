module m; localparam P = {3{2'b10}} + 64'hFFFF_FFFF_FFFF_FFFF - -8'sd3 ** 2 >>> 1; endmodule
