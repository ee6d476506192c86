; Lines of MSP430X instructions for the step tests. Each labelled line runs to the next
; label; the instructions between oracleStart and oracleEnd are stepped one at a time on the
; simulator. PUSHM, POPM and the rotations are written as words. r7 holds sub's address,
; r8 the RAM words' and SP the stack's.
        msp430x
        .code
main::  .proc
        .root
                mov.w #0x0A00, sp
callaImm::      calla #sub
afterCallaImm::
callaReg::      calla r7
afterCallaReg::
callaAbs::      calla &0x0300
afterCallaAbs::
movaLine::      mova #0x12345, r5
                mova r5, r6
afterMovaLine::
movaLater::     mova #0x12345, r5
                calla r7
afterMovaLater::
bra::           mova #far, pc
afterBra::
retaFirst::     reta
afterRetaFirst::
retaLater::     nop
                reta
afterRetaLater::
extended::      movx.a #0x12345, &0x0300
                .dw 0x151B      ; pushm.w #2, r11
                .dw 0x171A      ; popm.w #2, r11
                adda #2, r8
afterExtended::

oracleStart::
                calla #sub
                calla r7
                calla @r8
                calla @r8+
                calla 4(r8)
                calla &0x0300
                mova #far, pc
                mova r7, pc
                mova @r8, pc
                mova 4(r8), pc
                mova &0x0304, pc
                adda #4, pc
                suba #0, pc
                adda r9, pc
                reta
                mova #0x12345, r5
                mova r5, &0x0308
                mova r5, 4(r8)
                cmpa #0x12345, pc
                movx.w r5, r6
                movx.a #0x12345, &0x0308
                .dw 0x141B      ; pushm.a #2, r11
                .dw 0x161A      ; popm.a #2, r11
                .dw 0x0445      ; rrcm.a #2, r5
oracleEnd::
                jmp oracleEnd
        .endproc

far::           nop
                nop
                nop
                jmp far

sub::   .proc
        .root
                nop
                reta
        .endproc
