#pragma once

#include <QString>

// Saved logins keep their passwords as hexadecimal DES text (electronic codebook, zero
// padding to the next whole block) under one key of the user's, which lives in a file of
// its own in the user's configuration folder, made from the system's random source on
// first use. Neither the key nor a password is ever shown or logged.

enum DesMode { DesEncipher = 1, DesDecipher = 2 };

// DES on one 8-byte block; the round keys are made from the key on every call.
void desCryptBlock(
    int mode, const unsigned char* key, const unsigned char* input, unsigned char* output);

// Whether the stored form keeps the password exactly: one Latin-1 byte per character and
// no zero byte. Any other password would come back wrong, so it is not saved at all.
bool passwordIsSavable(const QString& password);

// The stored form: two upper-case hex digits per enciphered byte, 16 per block.
// Empty when no key can be had (the password is then not saved and is asked for again).
QString encryptPassword(const QString& password);

// The password, up to its first zero byte. Empty for a text made under another key.
QString decryptPassword(const QString& stored);

// Where the key is kept.
QString passwordKeyFilePath();
