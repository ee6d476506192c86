var s = "\x41\101\u0041"; var n = 0x1f + 010 + .5e3;
/* c */ // d
lab: for (var k in o) { if (k) continue lab; else break; }