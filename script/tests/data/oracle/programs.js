// Typical small programs: algorithms over objects used as arrays, string building,
// recursion, closures and exceptions.
function makeList(n) { var l = new Object(); l.size = n; for (var i = 0; i < n; i++) l[i] = (i * 7919) % 101; return l; }
function bubble(l) {
  for (var i = 0; i < l.size; i++)
    for (var j = 0; j + 1 < l.size - i; j++)
      if (l[j] > l[j + 1]) { var t = l[j]; l[j] = l[j + 1]; l[j + 1] = t; }
  return l;
}
function join(l, sep) { var s = ""; for (var i = 0; i < l.size; i++) { if (i) s += sep; s += l[i]; } return s; }
print(join(bubble(makeList(20)), ","));
function gcd(a, b) { while (b != 0) { var t = b; b = a % b; a = t; } return a; }
print(gcd(1071, 462) + " " + gcd(17, 5));
function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); }
print(fact(10) + " " + fact(20));
function isPrime(n) { if (n < 2) return false; for (var d = 2; d * d <= n; d++) if (n % d == 0) return false; return true; }
var primes = ""; for (var p = 0; p < 60; p++) if (isPrime(p)) primes += p + " "; print(primes);
function hex(n) { var digits = "0123456789abcdef"; var out = ""; do { out = digitsAt(n & 15) + out; n = n >>> 4; } while (n != 0); return out; }
function digitsAt(d) { var map = { 0: "0", 1: "1", 2: "2", 3: "3", 4: "4", 5: "5", 6: "6", 7: "7", 8: "8", 9: "9", 10: "a", 11: "b", 12: "c", 13: "d", 14: "e", 15: "f" }; return map[d]; }
print(hex(255) + " " + hex(4096) + " " + hex(-1));
var counts = new Object();
var words = { 0: "b", 1: "a", 2: "b", 3: "c", 4: "b", 5: "a", length: 6 };
for (var w = 0; w < words.length; w++) { var key = words[w]; if (counts[key]) counts[key]++; else counts[key] = 1; }
print(counts.a + " " + counts.b + " " + counts.c);
function compose(f, g) { return function (x) { return f(g(x)); }; }
var inc = function (x) { return x + 1; }, dbl = function (x) { return x * 2; };
print(compose(inc, dbl)(5) + " " + compose(dbl, inc)(5));
function memo() { var cache = new Object(); return function fibm(n) { if (n < 2) return n; if (cache[n]) return cache[n]; var v = fibm(n - 1) + fibm(n - 2); cache[n] = v; return v; }; }
print(memo()(40));
function safeDiv(a, b) { try { if (b == 0) throw new RangeError("division by zero"); return a / b; } catch (e) { return e.name + ": " + e.message; } finally { calls++; } }
var calls = 0; print(safeDiv(6, 3) + " / " + safeDiv(1, 0) + " / " + calls);
var acc = ""; for (var a1 = 0; a1 < 3; a1++) { switch (a1) { case 0: acc += "zero "; break; case 1: acc += "one "; default: acc += "many "; } } print(acc);
var bits = 0; for (var b = 0; b < 31; b += 3) bits |= 1 << b; print(bits + " " + (bits >> 4) + " " + (bits >>> 28) + " " + (~bits) + " " + (bits ^ 0x55555555));
var big = 1; for (var e2 = 0; e2 < 60; e2++) big *= 2; print((big == 1152921504606846976) + " " + (big + 1 == big));
print((5 > 3 && 2 > 1) + " " + (5 > 3 && 2 < 1) + " " + (0 || null || "last") + " " + (1 && "x" && 0));
var o2 = { inner: { list: { 0: { v: "deep" } } } }; print(o2.inner.list[0].v + " " + o2["inner"]["list"]["0"]["v"]);
function Shape(n) { this.name = n; } Shape.prototype.describe = function () { return "I am " + this.name; };
function area(s) { return s.describe() + " with area " + s.area(); }
var sq = new Shape("square"); sq.side = 3; sq.area = function () { return this.side * this.side; };
print(area(sq));
var str = ""; for (var c = 65; c < 70; c++) str += c + ","; print(str);
var x = 10; function shadow() { var x = 20; return x; } print(shadow() + " " + x);
function varHoist() { v2 = 5; var v2; return v2; } print(varHoist() + " " + typeof v2);
