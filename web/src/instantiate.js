// Linked inside the module's script (--pre-js). The page opens from disk under a
// policy that lets it fetch nothing, not even the data: address the script
// carries its binary in: the binary is decoded and instantiated from memory.
Module["instantiateWasm"] = function (imports, receive) {
  WebAssembly.instantiate(getBinary(wasmBinaryFile), imports).then((r) => receive(r.instance, r.module), abort);
  return {};
};
