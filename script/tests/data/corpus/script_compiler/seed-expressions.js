var table = [
"1 + 2", "'1' + 2", "1 + '2'", "1 + 2 + '3'", "'3' - 1", "'3' * '4'", "10 / 4", "10 % 3", "-10 % 3", "5.5 % 2",
"1 / 0", "-1 / 0", "0 / 0", "'abc' < 'abd'", "'10' < '9'", "'10' < 9", "10 < '9'", "null == 0",
"undefined == 0", "'1' == 1", "true == 1", "false == 0", "NaN == NaN", "'a' == 'a'", "1 != 2",
"1 << 2", "1 << 33", "-1 >> 1", "-1 >>> 0", "-1 >>> 28", "0xFFFFFFFF | 0", "~5", "~-1", "5 & 3", "5 | 3", "5 ^ 3",
"4294967296 | 0", "2147483648 | 0", "-2147483649 | 0", "1e10 | 0", "010", "0x1f", "0X1F", "077 + 1", ".5 + 1", "1.5e3", "1e-3",
"'\\x41\\x42'", "'\\101\\102'", "'\\u0041'", "'a\\tb'", "'\\q'", "'it\\'s'", "\"q\\\"q\"",
"typeof 1", "typeof 'a'", "typeof true", "typeof undefined", "typeof null", "typeof {}", "typeof print",
"!0", "!1", "!''", "!'a'", "!null", "!{}", "!NaN",
"+' 12 '", "+'0x1F'", "+'1e3'", "+'abc'", "+true", "+null", "+undefined", "-'5'", "+'Infinity'", "+'-Infinity'",
"123456789", "1e15", "1e16", "-0", "255", "-255",

"isNaN('abc')", "isNaN(1)", "isFinite(1e308 * 10)", "isFinite(1)",
"parseInt('12')", "parseInt('  42abc')", "parseInt('-17')", "parseInt('0x1A')", "parseInt('ff', 16)", "parseInt('101', 2)",
"parseInt('z', 36)", "parseInt('')", "parseInt('abc')", "parseInt('12', 1)", "parseInt('12', 37)", "parseInt('0x', 16)",
"parseInt('7', 8)", "parseInt('8', 8)", "parseInt(' +5')", "parseInt('1e3')",
"parseFloat('3.5')", "parseFloat('  -2.5e2xyz')", "parseFloat('.5')", "parseFloat('5.')", "parseFloat('abc')",
"parseFloat('Infinity')", "parseFloat('-Infinity1')", "parseFloat('1e')", "parseFloat('1e+')", "parseFloat('-.5e-1')", "parseFloat('')",
"'x' + null", "'x' + undefined", "'x' + true", "null + 1", "undefined + 1", "true + true",
"(1, 2)", "1 ? 'a' : 'b'", "0 ? 'a' : 'b'", "null || 'd'", "0 && 'x'", "'a' && 'b'",
"void 0", "3 > 2 > 1", "'b' > 'a'", "2 >= 2", "2 <= 1",
"({}).toString()", "Boolean('')", "Boolean('0')", "new Boolean(false) ? 1 : 2",
"(new Boolean(true)).toString()", "Boolean(new Boolean(false))",
];
for (var i = 0; i < table.length; i++) {
  var v;
  v = eval(table[i]);
  print(table[i] + " => " + v);
}
