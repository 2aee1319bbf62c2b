"""The Python module lzh: round trips, the exact files, and its errors."""

import os
import random
import unittest

import lzh


class RoundTrips(unittest.TestCase):
    def test_exact_files(self):
        cases = [
            (b"", False, bytes.fromhex("00000000c600")),
            (b"", True, bytes.fromhex("f2bc00000000c600")),
            (b"abc", False, bytes.fromhex("03000000f6fbbde0")),
            (b"abc", True, bytes.fromhex("7df603000000f6fbbde0")),
        ]
        for text, crc, file in cases:
            with self.subTest(text=text, crc=crc):
                self.assertEqual(lzh.compress(text, crc=crc), file)
                self.assertEqual(lzh.expand(file, crc=crc), text)

    def test_texts_come_back(self):
        rng = random.Random(5)
        message = b"SP F6ZZZ @F6ZZZ.FRA.EU <F1ABC\r\nPlease send the lists.\r\n" * 200
        for text in (message, bytes(rng.randrange(256) for _ in range(5000)), bytearray(b" " * 999)):
            for crc in (False, True):
                for small in (False, True):
                    with self.subTest(size=len(text), crc=crc, small=small):
                        packed = lzh.compress(text, crc=crc, small=small)
                        self.assertIsInstance(packed, bytes)
                        self.assertEqual(lzh.expand(memoryview(packed), crc=crc), bytes(text))
        self.assertLess(len(lzh.compress(message, small=True)), len(message) // 5)

    def test_a_last_match_past_the_length_field(self):
        file = bytearray(lzh.compress(b" " * 60))
        file[0] = 1  # the one match of 60 is still written whole
        self.assertEqual(lzh.expand(bytes(file)), b" " * 60)

    def test_version(self):
        self.assertRegex(lzh.version(), r"^\d+\.\d+\.\d+$")


class Errors(unittest.TestCase):
    def assert_error(self, status, call, *args, **kwargs):
        with self.assertRaises(lzh.Error) as caught:
            call(*args, **kwargs)
        self.assertEqual(caught.exception.status, status)
        self.assertEqual(str(caught.exception), status)

    def test_damaged_and_mismatched_files(self):
        file = lzh.compress(b"Please send the lists.\r\n" * 20, crc=True)
        self.assert_error("damaged", lzh.expand, b"")
        self.assert_error("damaged", lzh.expand, b"\x01\x02\x03")
        self.assert_error("damaged", lzh.expand, file[:-3], crc=True)
        flipped = bytearray(file)
        flipped[10] ^= 0x10
        with self.assertRaises(lzh.Error) as caught:
            lzh.expand(bytes(flipped), crc=True)
        self.assertIn(caught.exception.status, ("crc_mismatch", "damaged"))
        self.assert_error("crc_mismatch", lzh.expand, file + b"\x00", crc=True)

    def test_a_huge_length_field_is_damaged_not_a_huge_allocation(self):
        self.assert_error("damaged", lzh.expand, b"\xff\xff\xff\x7f\x12")

    def test_the_library_is_the_module_s_own(self):
        self.assertNotIn("LD_LIBRARY_PATH", os.environ)


if __name__ == "__main__":
    unittest.main()
