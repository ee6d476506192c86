# Prints the layout of a package container, read independently of the C++ reader:
# the header, then one line per member, then the file's length.
import struct
import sys

data = open(sys.argv[1], 'rb').read()
magic, count = struct.unpack_from('<Ii', data, 0)
print('magic %08X count %d' % (magic, count))
for i in range(count):
    name, offset, size, flag, time = struct.unpack_from('<1024sIIB3xI', data, 8 + 1040 * i)
    text = name.split(b'\0', 1)[0].decode('latin-1')
    padded = name[len(text):] == b'\0' * (1024 - len(text))
    body = data[offset:offset + size]
    print('%s at %d size %d flag %d time %d padded %s body %s'
          % (text, offset, size, flag, time, padded, body.hex()))
print('length %d' % len(data))
