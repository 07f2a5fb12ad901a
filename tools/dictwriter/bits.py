"""Most-significant-bit-first bit packing, the order in which the engine reads
every region of a compiled dictionary after the header."""


def bit_length(value):
    """Bits needed for value; 1 for 0 and 1, as the reader counts."""
    if value < 0:
        raise ValueError("negative value")
    return max(1, value.bit_length())


class BitWriter:
    def __init__(self):
        self._value = 0
        self._bits = 0

    def __len__(self):
        return self._bits

    def write(self, value, width):
        if width < 0 or width > 64:
            raise ValueError("bad width %d" % width)
        if value < 0 or value >> width:
            raise ValueError("value %d does not fit %d bits" % (value, width))
        self._value = (self._value << width) | value
        self._bits += width

    def write_bits(self, text):
        """Writes a string of '0' and '1' characters (a Huffman code)."""
        if text.count("0") + text.count("1") == len(text):
            if text:
                self._value = (self._value << len(text)) | int(text, 2)
                self._bits += len(text)
            return
        for ch in text:
            self.write(1 if ch == "1" else 0, 1)

    def extend(self, other):
        self._value = (self._value << other._bits) | other._value
        self._bits += other._bits

    def align(self):
        """Pads with zero bits to the next byte boundary."""
        self.write(0, (-self._bits) % 8)

    def to_bytes(self):
        pad = (-self._bits) % 8
        total = self._bits + pad
        return (self._value << pad).to_bytes(total // 8, "big")
