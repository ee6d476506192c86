#line 2147483647
 .code
 nop
 line 2147483647 "x.s"
 nop
