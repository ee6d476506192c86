# Checks a library archive against the files it should hold, reading the layout
# independently of the C++ reader: python3 check_archive.py ARCHIVE MEMBER...
# Each MEMBER is the file that was added, named as it was on the command line.
import struct
import sys

path, *members = sys.argv[1:]
data = open(path, 'rb').read()
magic, count = struct.unpack_from('<Ii', data, 0)
if magic != 0x564BC3C8:
    sys.exit('bad magic %#x' % magic)
if count != len(members):
    sys.exit('count %d, expected %d' % (count, len(members)))
offset = 8 + 72 * count
for i, member in enumerate(members):
    name, at, size = struct.unpack_from('<64sII', data, 8 + 72 * i)
    expected = member.encode().ljust(64, b'\0')[:64]
    if name != expected:
        sys.exit('member %d named %r, expected %r' % (i, name, expected))
    body = open(member, 'rb').read()
    if at != offset or size != len(body):
        sys.exit('member %d at %d size %d, expected %d size %d' % (i, at, size, offset, len(body)))
    if data[at:at + size] != body:
        sys.exit('member %d data differs' % i)
    offset += size
if len(data) != offset:
    sys.exit('archive is %d bytes, expected %d' % (len(data), offset))
print('archive ok: %d members' % count)
