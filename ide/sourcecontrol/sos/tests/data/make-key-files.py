#!/usr/bin/env python3
"""Makes the key-file fixtures of the SourceOffSite client tests, independently of the
client: MD5 from hashlib, Blowfish-CBC from the cryptography package. Run from this folder;
the fixed vectors keep the output the same on every run."""
import hashlib
import os

from cryptography.hazmat.decrepit.ciphers.algorithms import Blowfish
from cryptography.hazmat.primitives.ciphers import Cipher, modes


def key_file(server_part, user, file_key_len, key, vector, hash_user=None):
    digest = hashlib.md5((server_part + user).encode()).digest()[:file_key_len]
    hash_bytes = hashlib.md5(key + (hash_user or user).encode()).digest()[:len(key)]
    content = ("Username:%s\r\nKey:0x%s\r\nKey-Format:1\r\nHash:0x%s\r\n"
               % (user, key.hex(), hash_bytes.hex())).encode()
    length = ("%d" % len(content)).ljust(8).encode()
    padded = content + b"\0" * (-len(content) % 8)
    enc = Cipher(Blowfish(digest), modes.CBC(vector)).encryptor()
    return vector + enc.update(length + padded) + enc.finalize()


def write(name, data):
    with open(os.path.join("home", name), "wb") as f:
        f.write(data)


os.makedirs("home", exist_ok=True)
# 10.1.2.3, user bob, read with the whole digest, a 16-byte connection key.
write("010001002003.key",
      key_file("010001002003", "bob", 16, bytes.fromhex("00112233445566778899aabbccddeeff"),
               bytes(range(8))))
# Host "seven", read only with the digest's first 7 bytes, a 7-byte key.
write("seven.key", key_file("seven", "bob", 7, bytes.fromhex("0badc0ffee1234"), bytes(range(8, 16))))
# Host "badhash": deciphers, but its hash was made for another user.
write("badhash.key",
      key_file("badhash", "bob", 16, bytes.fromhex("00112233445566778899aabbccddeeff"),
               bytes(range(16, 24)), hash_user="eve"))
