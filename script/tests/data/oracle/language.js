// hoisting
print(hoisted(2));
function hoisted(x) { return x * 10; }
print(typeof laterVar + " " + laterVar);
var laterVar = 5;
function localHoist() { var r = typeof inner; function inner() {} return r; }
print(localHoist());
// closures in loops
var list = new Object(); var n = 0;
for (var i = 0; i < 3; i++) { list[n++] = function () { return i; }; }
print(list[0]() + " " + list[1]() + " " + list[2]());
function makeCounter() { var c = 0; return function () { c = c + 1; return c; }; }
var c1 = makeCounter(), c2 = makeCounter();
c1(); c1();
print(c1() + " " + c2());
function adders() { var r = new Object(); for (var k = 0; k < 3; k++) r[k] = (function (m) { return function (z) { return z + m; }; })(k); return r; }
var ad = adders(); print(ad[0](10) + " " + ad[2](10));
// arguments
function countArgs() { return arguments.length; }
print(countArgs() + " " + countArgs(1) + " " + countArgs(1, 2, 3));
function sumAll() { var s = 0; for (var q = 0; q < arguments.length; q++) s += arguments[q]; return s; }
print(sumAll(1, 2, 3, 4));
function fewer(a, b, c) { return typeof c + " " + arguments.length; }
print(fewer(1));
// labelled continue in for-in
var result = "";
outer: for (var p in { oa1: 1, ob2: 2, oc3: 3 }) {
  for (var q2 in { ox1: 1, oy2: 2 }) { if (q2 == "oy2") continue outer; if (p == "ob2") continue; result += p + q2 + ","; }
}
print(result);
lbl: { result = "in"; if (true) break lbl; result = "not reached"; }
print(result);
var cnt = 0; loop1: while (true) { while (true) { cnt++; if (cnt > 3) break loop1; } }
print(cnt);
// switch
function sw(v) { var out = ""; switch (v) { case 1: out += "one"; case 2: out += "two"; break; case "3": out += "str3"; break; default: out += "def"; case 4: out += "four"; } return out; }
print(sw(1) + " " + sw(2) + " " + sw("3") + " " + sw(3) + " " + sw(4) + " " + sw(9));
// new Function, eval
var add = new Function("a", "b", "return a + b;");
var f3 = new Function("a,b", "c", "return a+b+c");
print(add(2, 3) + " " + Function("return 7")() + " " + f3(1, 2, 3));
print(eval("var evalVar = 3; evalVar * 2") + " " + evalVar);
// try/catch/finally
var log = "";
function t1() { try { log += "a"; throw new Error("boom"); log += "x"; } catch (e) { log += "b:" + e.message; } finally { log += "c"; } return log; }
print(t1());
function t2() { try { return "try"; } finally { log = "fin"; } }
print(t2() + " " + log);
function t3() { try { throw "v"; } finally { return "override"; } }
print(t3());
function t4() { var s = ""; for (var i = 0; i < 3; i++) { try { if (i == 1) continue; s += i; } finally { s += "f"; } } return s; }
print(t4());
function t5() { var s = ""; while (true) { try { try { break; } finally { s += "1"; } } finally { s += "2"; } } return s + "e"; }
print(t5());
function t6() { try { try { throw 1; } catch (e) { throw e + 1; } finally { log = "inner"; } } catch (e2) { return e2 + " " + log; } }
print(t6());
function t7() { var e = "outer"; try { throw "inner"; } catch (e) { } return e; }
print(t7());
function thrower(n) { if (n == 0) throw new RangeError("deep"); return thrower(n - 1); }
try { thrower(20); } catch (err) { print(err.name); }
try { var nx = null.x; } catch (e) { print(e.name); }
function t8() { var s = ""; for (var k in { fa1: 1, fb2: 2 }) { try { if (k == "fa1") continue; s += k; } finally { s += "F"; } } return s; }
print(t8());
function t9() { try { return 1; } catch (e) { return 2; } finally { } }
print(t9());
var obj = { v: 1 };
with (obj) { v = 5; }
print(obj.v);
function t10() { with ({ w: 2 }) { return w * 3; } }
print(t10());
function t11() { var s = ""; for (var i = 0; i < 2; i++) { with ({ z: i }) { if (z == 0) continue; s += z; } } return s; }
print(t11());
// update forms on properties
var o = { n: 1 }; var a = new Object(); a[0] = 5;
o.n++; ++o.n; o.n--; a[0]++; a[0] += 10;
var post = o.n++;
print(o.n + " " + a[0] + " " + post + " " + (a[0]--) + " " + a[0]);
var str = "5"; var num = +str; num++; print(num);
var cmp = "abc"; print((cmp < "abd") + " " + ("B" < "a") + " " + ("" < "a"));
// objects
function Point(x, y) { this.ptx1 = x; this.pty2 = y; }
Point.prototype.ptsum3 = function () { return this.ptx1 + this.pty2; };
var pt = new Point(3, 4);
print(pt.ptsum3() + " " + pt.hasOwnProperty("ptx1") + " " + pt.hasOwnProperty("ptsum3") + " " + Point.prototype.isPrototypeOf(pt));
function Ret() { return { special: true }; }
var made = new Ret(); print(made.special);
var keys = ""; for (var kk in pt) keys += kk + ","; print(keys);
delete pt.ptx1; print(typeof pt.ptx1);
print((function (a) { return a * 2; })(21));
var deep = { a: { b: { c: 42 } } }; print(deep.a.b.c + " " + deep["a"]["b"]["c"]);
