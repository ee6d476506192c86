#!/usr/bin/env python3
"""Reads a help cache on its own and prints it as JSON: the quick links, the contents
tree and the word index. Integers are big-endian 32-bit; strings a 32-bit byte count
(0xFFFFFFFF for none) and UTF-16BE text."""
import json
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def int32(self):
        (value,) = struct.unpack_from(">i", self.data, self.at)
        self.at += 4
        return value

    def string(self):
        (length,) = struct.unpack_from(">I", self.data, self.at)
        self.at += 4
        if length == 0xFFFFFFFF:
            return None
        text = self.data[self.at:self.at + length].decode("utf-16-be")
        self.at += length
        return text

    def entry(self):
        children = self.int32()
        title = self.string()
        url = self.string()
        topic = self.int32()
        return {"title": title, "url": url, "topic": topic,
                "children": [self.entry() for _ in range(children)]}


def main():
    with open(sys.argv[1], "rb") as f:
        r = Reader(f.read())
    links = [[r.string(), r.string()] for _ in range(r.int32())]
    tree = r.entry()
    index = []
    for _ in range(r.int32()):
        word = r.string()
        pages = [[r.int32(), r.int32()] for _ in range(r.int32())]
        index.append([word, pages])
    json.dump({"links": links, "tree": tree, "index": index, "rest": len(r.data) - r.at},
              sys.stdout)


main()
