// Loads the example program onto the simulator, runs it and reads back its result.
// Arguments: the executable, then the address of the word "total".
var args = Loader.GetArguments();
if (args.length < 2)
  throw new Error("usage: run-sum.js EXECUTABLE ADDRESS");
Loader.SetTarget("sim");
Loader.ConnectTarget();
Loader.SetLoadFile(args[0]);
Loader.Download();
if (!Loader.Verify())
  throw new Error("verification of " + args[0] + " failed");
Console.WriteLine("Downloaded and verified " + args[0]);
Loader.ResetTarget();
var total = TargetInterface.peekUint16(parseInt(args[1]));
Console.WriteLine("Sum of 1 to 10 in RAM at " + args[1] + ": " + total);
Loader.DisconnectTarget();
