try { throw 1 } catch (e) { x = e } finally { y = 2 }
switch (a) { case 1: b++; default: c--; }
with (o) { p.q[r] += 2; }