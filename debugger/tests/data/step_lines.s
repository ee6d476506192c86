; Lines for the step tests. Each labelled line runs to the next label; the instructions
; between oracleStart and oracleEnd are stepped one at a time against mspdebug. The
; debug I/O tests use the catch routine at the end.
        .code
main::  .proc
        .root
plain::     mov.w #1, r5
            tst.w r5
            jnz plainTail
plainTail:: add.w r5, r6
afterPlain::
callImm::   call #sub
afterCallImm::
callReg::   call r15
afterCallReg::
movCall::   mov.w #sub, r15
            call r15
afterMovCall::
jumpFirst:: jeq far
afterJumpFirst::
jumpLater:: nop
            jeq far
afterJumpLater::
retFirst::  ret
afterRetFirst::
retLater::  nop
            ret
afterRetLater::
retiFirst:: reti
afterRetiFirst::
bitPc::     bit.w #0x10, pc
afterBitPc::
cmpPc::     cmp.w r5, pc
afterCmpPc::
branch::    br #far
afterBranch::
pushLine::  push.w #0x1234
            push.w 2(r4)
            push.w r5
afterPush::
jmpIn::     nop
            jmp jmpInCall
            nop
jmpInCall:: call #sub
afterJmpIn::
self::      jmp self
afterSelf::

oracleStart::
            mov.w #far, pc
            mov.w r7, pc
            mov.w @r8, pc
            mov.w @r8+, pc
            mov.w 2(r8), pc
            mov.w &0x0304, pc
            add.w #4, pc
            add.w #2, pc
            add.w r9, pc
            addc.w r9, pc
            sub.w r9, pc
            subc.w r9, pc
            and.w r7, pc
            bic.w r9, pc
            bis.w r9, pc
            xor.w r9, pc
            cmp.w r7, pc
            bit.w #0x10, pc
            call #sub
            call r7
            call @r8
            call @r8+
            call 2(r8)
            call &0x0302
            ret
            reti
            jne far
            jeq far
            jnc far
            jc far
            jn far
            jge far
            jl far
            jmp far
            jne main
            jl main
            push.w r5
            push.w #0x1234
            push.w 2(r4)
            mov.w r5, r6
            mov.w 2(r4), 4(r5)
            mov.w #0x1234, &0x0360
            mov.w r5, scratch
            rra.w r5
            swpb r5
            sxt r5
            add.w @r4+, r6
            dadd.w r9, pc
oracleEnd::
            nop
far::       nop
            nop
            nop
            jmp far
sub::       ret
        .endproc

; Where the debug I/O library waits for the debugger.
___debug_catch_me_here:: .proc
        .root
            nop
            nop
            jmp ___debug_catch_me_here
        .endproc

        .bss
        .root
scratch::   .ds 2
