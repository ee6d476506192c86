int f(int a = "unterminated
/* never closedÿ