// An uncaught error whose message cannot be turned into text.
Script.Echo("before");
var message = { toString: function () { throw new Error("no message for you"); } };
throw { message: message };
