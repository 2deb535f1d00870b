"""Just enough notation to write an ONNX graph as array arithmetic."""

from __future__ import annotations

from dataclasses import dataclass

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

# Old enough for every DirectML build of ONNX Runtime.
OPSET = 17
IR_VERSION = 8


class Graph:
    """Collects the nodes that arithmetic on its tensors creates."""

    def __init__(self, name: str):
        self._name = name
        self._inputs, self._nodes, self._constants = [], [], []

    def input(self, name: str, shape: list[int]) -> Tensor:
        self._inputs.append(helper.make_tensor_value_info(name, TensorProto.FLOAT, shape))
        return Tensor(self, name)

    def constant(self, value, dtype=np.float32) -> Tensor:
        name = f"constant_{len(self._constants)}"
        self._constants.append(numpy_helper.from_array(np.asarray(value, dtype), name))
        return Tensor(self, name)

    def node(self, operator: str, *operands, **attributes) -> Tensor:
        """Applies an ONNX operator; numbers and arrays become float32 constants."""
        names = [(x if isinstance(x, Tensor) else self.constant(x)).name for x in operands]
        result = f"{operator}_{len(self._nodes)}"
        self._nodes.append(helper.make_node(operator, names, [result], **attributes))
        return Tensor(self, result)

    def finish(self, outputs: dict[str, tuple[Tensor, list[int]]]) -> onnx.ModelProto:
        """The checked model, given each output's name, value and shape."""
        declared = []
        for name, (tensor, shape) in outputs.items():
            self._nodes.append(helper.make_node("Identity", [tensor.reshape(*shape).name], [name]))
            declared.append(helper.make_tensor_value_info(name, TensorProto.FLOAT, shape))
        graph = helper.make_graph(self._nodes, self._name, self._inputs, declared, self._constants)
        opsets = [helper.make_opsetid("", OPSET)]
        model = helper.make_model(graph, opset_imports=opsets, ir_version=IR_VERSION)
        onnx.checker.check_model(model, full_check=True)
        return model


def _binary(operator: str):
    """The method for `tensor op x` and the one for `x op tensor`."""
    return (
        lambda tensor, other: tensor.graph.node(operator, tensor, other),
        lambda tensor, other: tensor.graph.node(operator, other, tensor),
    )


@dataclass(frozen=True)
class Tensor:
    """A value in a graph. Operators broadcast as NumPy's do, and reductions keep their axis."""

    graph: Graph
    name: str

    __array_ufunc__ = None  # makes `array * tensor` ours to answer, not NumPy's
    __add__, __radd__ = _binary("Add")
    __sub__, __rsub__ = _binary("Sub")
    __mul__, __rmul__ = _binary("Mul")
    __truediv__, __rtruediv__ = _binary("Div")
    __matmul__, __rmatmul__ = _binary("MatMul")

    def apply(self, operator: str, *operands, **attributes) -> Tensor:
        return self.graph.node(operator, self, *operands, **attributes)

    def _integers(self, values) -> Tensor:
        return self.graph.constant(values, np.int64)

    def reshape(self, *shape: int) -> Tensor:
        return self.apply("Reshape", self._integers(shape))

    def transpose(self) -> Tensor:
        return self.apply("Transpose")

    def take(self, indices, axis: int) -> Tensor:
        return self.apply("Gather", self._integers(indices), axis=axis)

    def square(self) -> Tensor:
        return self * self

    def sqrt(self) -> Tensor:
        return self.apply("Sqrt")

    def exp(self) -> Tensor:
        return self.apply("Exp")

    def abs(self) -> Tensor:
        return self.apply("Abs")

    def relu(self) -> Tensor:
        return self.apply("Relu")

    def clip(self, low: float, high: float) -> Tensor:
        return self.apply("Clip", low, high)

    def sum(self, axis: int = -1) -> Tensor:
        return self.apply("ReduceSum", self._integers([axis]))

    def max(self, axis: int = -1) -> Tensor:
        return self.apply("ReduceMax", axes=[axis])

    def cumsum(self, axis: int = -1) -> Tensor:
        return self.apply("CumSum", self._integers(axis))

    def norm(self, axis: int = -1) -> Tensor:
        return self.square().sum(axis).sqrt()

    def slide(self, kernel, taps: int | None = None) -> Tensor:
        """Correlates every row with a centred kernel; one made in the graph states its `taps`."""
        if taps is None:
            kernel, taps = self.graph.constant(kernel), len(kernel)
        rows = self.apply("Unsqueeze", self._integers([1]))
        result = rows.apply("Conv", kernel.reshape(1, 1, taps), pads=[taps // 2] * 2)
        return result.apply("Squeeze", self._integers([1]))
