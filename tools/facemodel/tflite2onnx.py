#!/usr/bin/python3
"""Converts the MediaPipe face models from TensorFlow Lite to ONNX for OpenCV's dnn module.

Activations are kept in NCHW throughout: the graph input is NCHW, 4-D tensors stay NCHW, and a tensor
only returns to the model's own NHWC order where its layout becomes visible (a reshape, a graph output).
Float16 weights behind DEQUANTIZE are folded to float32 constants. Only the operations these models use
are handled; anything else stops the conversion with its name rather than producing a wrong graph."""

import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

from tflite_reader import FLOAT16, FLOAT32, INT32, Model

ACTIVATIONS = {0: None, 1: "Relu"}
NHWC_TO_NCHW_AXIS = {0: 0, 1: 2, 2: 3, 3: 1}


def nchw(shape):
    return [shape[0], shape[3], shape[1], shape[2]] if len(shape) == 4 else list(shape)


def same_pads(in_hw, out_hw, kernel, stride, dilation):
    """TFLite's SAME padding puts the odd pixel at the end; ONNX needs it explicit."""
    begins, ends = [], []
    for i, o, k, s, d in zip(in_hw, out_hw, kernel, stride, dilation):
        total = max((o - 1) * s + (k - 1) * d + 1 - i, 0)
        begins.append(total // 2)
        ends.append(total - total // 2)
    return begins + ends


class Converter:
    def __init__(self, model):
        self.m = model
        self.nodes = []
        self.inits = []
        self.consts = {}  # tensor index -> numpy array in the model's own layout
        self.names = {}
        self.counter = 0

    def tensor(self, i):
        return self.m.tensors[i]

    def const(self, i):
        if i in self.consts:
            return self.consts[i]
        t = self.tensor(i)
        if t.data is None:
            return None
        dtype = {FLOAT32: np.float32, FLOAT16: np.float16, INT32: np.int32}[t.type]
        a = np.frombuffer(t.data, dtype=dtype).reshape(t.shape)
        if dtype == np.float16:
            a = a.astype(np.float32)
        self.consts[i] = a
        return a

    def name(self, i):
        return self.m.tensors[i].name if i in self.m.inputs else "t%d" % i

    def fresh(self, base):
        self.counter += 1
        return "%s_%d" % (base, self.counter)

    def initializer(self, base, array):
        n = self.fresh(base)
        self.inits.append(numpy_helper.from_array(np.ascontiguousarray(array), n))
        return n

    def node(self, op, inputs, outputs, **attrs):
        self.nodes.append(helper.make_node(op, inputs, outputs, name=self.fresh(op.lower()), **attrs))

    def finish(self, out_index, value, activation):
        """Applies a fused activation, writing the final value under the tensor's name."""
        act = ACTIVATIONS.get(activation, "unsupported")
        if act == "unsupported":
            raise ValueError("fused activation %d is not handled" % activation)
        if act is None:
            return value
        self.node(act, [value], [self.name(out_index)])
        return self.name(out_index)

    def target(self, op_outputs, activation):
        return self.fresh("pre") if ACTIVATIONS.get(activation) else self.name(op_outputs[0])

    def convert(self):
        m = self.m
        for op in m.operators:
            handler = getattr(self, "op_" + op.op.replace(":", "_"), None)
            if handler is None:
                raise ValueError("operation %s is not handled" % op.op)
            handler(op)
        graph_inputs = []
        for i in m.inputs:
            t = self.tensor(i)
            graph_inputs.append(helper.make_tensor_value_info(t.name, TensorProto.FLOAT, nchw(t.shape)))
        graph_outputs = []
        for i in m.outputs:
            t = self.tensor(i)
            src = self.name(i)
            if len(t.shape) == 4:
                # Back to the model's own order so the output reads as the original model documents it.
                moved = self.fresh("nhwc")
                self.node("Transpose", [src], [moved], perm=[0, 2, 3, 1])
                src = moved
            self.node("Identity", [src], [t.name])
            graph_outputs.append(helper.make_tensor_value_info(t.name, TensorProto.FLOAT, t.shape))
        graph = helper.make_graph(self.nodes, "graph", graph_inputs, graph_outputs, self.inits)
        model = helper.make_model(graph, producer_name="tessaly-facemodel", opset_imports=[helper.make_opsetid("", 11)])
        model.ir_version = 6
        onnx.checker.check_model(model)
        return model

    # --- operations ---

    def op_DEQUANTIZE(self, op):
        src = self.const(op.inputs[0])
        if src is None:
            raise ValueError("DEQUANTIZE of a computed tensor is not handled")
        self.consts[op.outputs[0]] = src.astype(np.float32)

    def op_CONV_2D(self, op):
        o = op.options
        padding, sw, sh, act = o.scalar(0, "b"), o.scalar(1, "i"), o.scalar(2, "i"), o.scalar(3, "b")
        dw, dh = o.scalar(4, "i", 1), o.scalar(5, "i", 1)
        w = self.const(op.inputs[1])  # O,H,W,I
        b = self.const(op.inputs[2])
        self.conv(op, w.transpose(0, 3, 1, 2), b, padding, (sh, sw), (dh, dw), act, 1)

    def op_DEPTHWISE_CONV_2D(self, op):
        o = op.options
        padding, sw, sh, mult, act = (o.scalar(0, "b"), o.scalar(1, "i"), o.scalar(2, "i"), o.scalar(3, "i"),
                                      o.scalar(4, "b"))
        dw, dh = o.scalar(5, "i", 1), o.scalar(6, "i", 1)
        w = self.const(op.inputs[1])  # 1,H,W,C*mult
        b = self.const(op.inputs[2])
        channels = self.tensor(op.inputs[0]).shape[3]
        if mult != 1 or w.shape[3] != channels:
            raise ValueError("depthwise multiplier other than 1 is not handled")
        self.conv(op, w.transpose(3, 0, 1, 2), b, padding, (sh, sw), (dh, dw), act, channels)

    def conv(self, op, weights, bias, padding, strides, dilations, act, group):
        inp, out = self.tensor(op.inputs[0]), self.tensor(op.outputs[0])
        kernel = list(weights.shape[2:])
        if padding == 0:
            pads = same_pads(inp.shape[1:3], out.shape[1:3], kernel, strides, dilations)
        else:
            pads = [0, 0, 0, 0]
        target = self.target(op.outputs, act)
        self.node("Conv", [self.name(op.inputs[0]), self.initializer("w", weights), self.initializer("b", bias)],
                  [target], kernel_shape=kernel, strides=list(strides), dilations=list(dilations), pads=pads,
                  group=group)
        self.finish(op.outputs[0], target, act)

    def op_ADD(self, op):
        act = op.options.scalar(0, "b") if op.options else 0
        ins = []
        for i in op.inputs:
            c = self.const(i)
            if c is not None:
                raise ValueError("ADD of a constant is not handled")
            ins.append(self.name(i))
        target = self.target(op.outputs, act)
        self.node("Add", ins, [target])
        self.finish(op.outputs[0], target, act)

    def op_RELU(self, op):
        self.node("Relu", [self.name(op.inputs[0])], [self.name(op.outputs[0])])

    def op_PRELU(self, op):
        alpha = self.const(op.inputs[1])
        channels = self.tensor(op.inputs[0]).shape[3]
        slope = alpha.reshape(-1)
        if slope.size != channels:
            raise ValueError("PRELU slope must be one value per channel")
        self.node("PRelu", [self.name(op.inputs[0]), self.initializer("slope", slope.reshape(channels, 1, 1))],
                  [self.name(op.outputs[0])])

    def op_MAX_POOL_2D(self, op):
        o = op.options
        padding, sw, sh, fw, fh, act = (o.scalar(0, "b"), o.scalar(1, "i"), o.scalar(2, "i"), o.scalar(3, "i"),
                                        o.scalar(4, "i"), o.scalar(5, "b"))
        inp, out = self.tensor(op.inputs[0]), self.tensor(op.outputs[0])
        pads = same_pads(inp.shape[1:3], out.shape[1:3], [fh, fw], [sh, sw], [1, 1]) if padding == 0 else [0] * 4
        if any(pads):
            raise ValueError("padded max pooling is not handled")  # ONNX pads with -inf, TFLite ignores the border
        target = self.target(op.outputs, act)
        self.node("MaxPool", [self.name(op.inputs[0])], [target], kernel_shape=[fh, fw], strides=[sh, sw])
        self.finish(op.outputs[0], target, act)

    def op_PAD(self, op):
        p = self.const(op.inputs[1])  # rows of (before, after) per NHWC axis
        if p.shape != (4, 2):
            raise ValueError("PAD is handled for 4-D tensors only")
        order = [0, 3, 1, 2]
        pads = [int(p[a][0]) for a in order] + [int(p[a][1]) for a in order]
        self.node("Pad", [self.name(op.inputs[0]), self.initializer("pads", np.array(pads, dtype=np.int64))],
                  [self.name(op.outputs[0])], mode="constant")

    def op_RESHAPE(self, op):
        inp, out = self.tensor(op.inputs[0]), self.tensor(op.outputs[0])
        src = self.name(op.inputs[0])
        if len(inp.shape) == 4:
            moved = self.fresh("nhwc")
            self.node("Transpose", [src], [moved], perm=[0, 2, 3, 1])
            src = moved
        if len(out.shape) == 4:
            raise ValueError("RESHAPE to a 4-D tensor is not handled")
        # The batch stays as it comes (0 copies the input's), so several crops run in one pass.
        shape = [0] + list(out.shape[1:])
        self.node("Reshape", [src, self.initializer("shape", np.array(shape, dtype=np.int64))],
                  [self.name(op.outputs[0])])

    def op_CONCATENATION(self, op):
        axis, act = op.options.scalar(0, "i"), op.options.scalar(1, "b")
        rank = len(self.tensor(op.outputs[0]).shape)
        if axis < 0:
            axis += rank
        if rank == 4:
            axis = NHWC_TO_NCHW_AXIS[axis]
        target = self.target(op.outputs, act)
        self.node("Concat", [self.name(i) for i in op.inputs], [target], axis=axis)
        self.finish(op.outputs[0], target, act)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: tflite2onnx.py model.tflite model.onnx")
    with open(sys.argv[1], "rb") as f:
        model = Converter(Model(f.read())).convert()
    with open(sys.argv[2], "wb") as f:
        f.write(model.SerializeToString())


if __name__ == "__main__":
    main()
