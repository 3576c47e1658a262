// The I/O scanner of the npm package st-ethernet-ip, as a scanner nobody here
// wrote: it opens a class-1 connection with Forward Open on TCP 44818 and
// exchanges I/O on UDP 2222 from its own address.
//
//   node scanner.js ADAPTER SCANNER OUTPUT_INSTANCE INPUT_SIZE OUTPUT_HEX
//
// Sends OUTPUT_HEX as the output assembly's data; prints "CONNECTED" once
// data flows and "INPUT <hex>" whenever the input assembly's data changes.
"use strict";
const { IO } = require("st-ethernet-ip");

const [adapter, scannerAddress, outputInstance, inputSize, outputHex] = process.argv.slice(2);
const output = Buffer.from(outputHex, "hex");
const scanner = new IO.Scanner(2222, scannerAddress);
const connection = scanner.addConnection(
  {
    configInstance: { assembly: 102, size: 0 },
    outputInstance: { assembly: Number(outputInstance), size: output.length },
    inputInstance: { assembly: 101, size: Number(inputSize) },
  },
  10,
  adapter
);
connection.outputData = output;
connection.on("connected", () => console.log("CONNECTED"));
connection.on("disconnected", () => console.log("DISCONNECTED"));

let last = "";
setInterval(() => {
  const hex = Buffer.from(connection.inputData).toString("hex");
  if (connection.connected && hex !== last) {
    last = hex;
    console.log(`INPUT ${hex}`);
  }
}, 20);

