// Echo output, then an error that nothing catches.
Script.Echo("arguments: " + Script.Arguments.length + " " + Script.Arguments[0]);
function check(v) {
    if (v > 2)
        throw new RangeError("value " + v + " out of range");
    return v;
}
for (var i = 0; i < 5; i++)
    Script.Echo(check(i));
