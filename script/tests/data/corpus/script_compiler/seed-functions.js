function f(a, a) { return arguments[0] + eval("1") }
var g = function h() { return new f(1)(2).x; };
var o = { 1: [ , , 3], "s": { t: null } };