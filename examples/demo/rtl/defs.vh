// Shared settings of the demo design.
`define DATA_WIDTH 8
`define COUNT_LIMIT 200
