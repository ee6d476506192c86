; A counter bumped from nested calls, written as a compiler writes one for this C file:
;
;  1  int total;
;  2  void bump(void)
;  3  {   total += 1;
;  4  }
;  5  void twice(void)
;  6  {   bump();
;  7      bump();
;  8  }
;  9  int main(void)
; 10  {
; 11      bump();
; 12      twice();
; 13      for (;;) bump();
; 14  }
;
; Every line that can carry a position gets its C line first; the assembler counts the
; lines after a .line directive on from there.
        .code
        .line 2 "counter.c"
bump::  .proc
        .line 2 "counter.c"
        .root
        .line 3 "counter.c"
        add.w #1, &total
        .line 4 "counter.c"
        ret
        .line 4 "counter.c"
        .endproc

        .line 5 "counter.c"
twice:: .proc
        .line 5 "counter.c"
        .root
        .line 6 "counter.c"
        call #bump
        .line 7 "counter.c"
        call #bump
        .line 8 "counter.c"
        ret
        .line 8 "counter.c"
        .endproc

        .line 9 "counter.c"
main::  .proc
        .line 9 "counter.c"
        .root
        .line 10 "counter.c"
        mov.w #0x0a00, sp
        .line 11 "counter.c"
        call #bump
        .line 12 "counter.c"
        call #twice
        .line 13 "counter.c"
forever:: call #bump
        .line 13 "counter.c"
        jmp forever
        .line 14 "counter.c"
        .endproc

        .bss
        .root
total:: .ds 2
