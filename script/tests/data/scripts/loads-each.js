// Loads each file named on the command line and echoes what load answered.
for (var fileIndex = 0; fileIndex < Script.Arguments.length; fileIndex++)
    Script.Echo(load(Script.Arguments[fileIndex]));
