"""Reads the parts of a TensorFlow Lite flatbuffer that the converter needs.

A small reader written against the public schema (tensorflow/lite/schema/schema.fbs), so the build
needs neither the flatbuffers runtime nor generated classes."""

import struct

# BuiltinOperator values used by the face models.
OPS = {
    0: "ADD", 1: "AVERAGE_POOL_2D", 2: "CONCATENATION", 3: "CONV_2D", 4: "DEPTHWISE_CONV_2D",
    6: "DEQUANTIZE", 9: "FULLY_CONNECTED", 14: "LOGISTIC", 17: "MAX_POOL_2D", 18: "MUL", 19: "RELU",
    21: "RELU6", 22: "RESHAPE", 23: "RESIZE_BILINEAR", 28: "TANH", 32: "CUSTOM", 34: "PAD", 39: "TRANSPOSE",
    41: "SUB", 42: "DIV", 54: "PRELU",
}
FLOAT32, FLOAT16, INT32 = 0, 1, 2


class Table:
    def __init__(self, buf, pos):
        self.buf = buf
        self.pos = pos
        vt = pos - struct.unpack_from("<i", buf, pos)[0]
        self.vt = vt
        self.vt_len = struct.unpack_from("<H", buf, vt)[0]

    def _field(self, i):
        off = 4 + 2 * i
        if off >= self.vt_len:
            return 0
        return struct.unpack_from("<H", self.buf, self.vt + off)[0]

    def scalar(self, i, fmt, default=0):
        o = self._field(i)
        return struct.unpack_from("<" + fmt, self.buf, self.pos + o)[0] if o else default

    def _indirect(self, i):
        o = self._field(i)
        if not o:
            return None
        p = self.pos + o
        return p + struct.unpack_from("<I", self.buf, p)[0]

    def table(self, i):
        p = self._indirect(i)
        return Table(self.buf, p) if p is not None else None

    def string(self, i):
        p = self._indirect(i)
        if p is None:
            return ""
        n = struct.unpack_from("<I", self.buf, p)[0]
        return self.buf[p + 4 : p + 4 + n].decode("utf-8")

    def _vector(self, i):
        p = self._indirect(i)
        if p is None:
            return 0, 0
        return struct.unpack_from("<I", self.buf, p)[0], p + 4

    def ints(self, i):
        n, p = self._vector(i)
        return list(struct.unpack_from("<%di" % n, self.buf, p)) if n else []

    def bytes(self, i):
        n, p = self._vector(i)
        return self.buf[p : p + n] if n else b""

    def tables(self, i):
        n, p = self._vector(i)
        out = []
        for k in range(n):
            q = p + 4 * k
            out.append(Table(self.buf, q + struct.unpack_from("<I", self.buf, q)[0]))
        return out


class Tensor:
    def __init__(self, t, buffers):
        self.shape = t.ints(0)
        self.type = t.scalar(1, "B")
        self.name = t.string(3)
        data = buffers[t.scalar(2, "I")]
        self.data = data if data else None


class Operator:
    def __init__(self, t, codes):
        self.op = codes[t.scalar(0, "I")]
        self.inputs = t.ints(1)
        self.outputs = t.ints(2)
        self.options = t.table(4)


class Model:
    def __init__(self, data):
        root = Table(data, struct.unpack_from("<I", data, 0)[0])
        codes = []
        for c in root.tables(1):
            code = max(c.scalar(0, "b"), c.scalar(3, "i"))
            codes.append(OPS.get(code, "OP%d" % code) if code != 32 else "CUSTOM:" + c.string(1))
        buffers = [b.bytes(0) for b in root.tables(4)]
        graphs = root.tables(2)
        if len(graphs) != 1:
            raise ValueError("expected one subgraph, found %d" % len(graphs))
        g = graphs[0]
        self.tensors = [Tensor(t, buffers) for t in g.tables(0)]
        self.inputs = g.ints(1)
        self.outputs = g.ints(2)
        self.operators = [Operator(o, codes) for o in g.tables(3)]
