// A Modbus TCP server from the npm package modbus-serial, as a PLC that
// nobody here wrote. Holding register a of unit u reads a * 10 + u; input
// registers read a + 1000; coils start off and keep what is written. Prints
// "LISTENING <port>" once it listens and one line per write.
"use strict";
const net = require("net");
const ModbusRTU = require("modbus-serial");

const coils = new Map();
const vector = {
  getHoldingRegister: (addr, unitID) => (addr * 10 + unitID) & 0xffff,
  getInputRegister: (addr) => (addr + 1000) & 0xffff,
  getCoil: (addr, unitID) => coils.get(unitID * 100000 + addr) === true,
  getDiscreteInput: (addr) => addr % 2 === 1,
  setCoil: (addr, value, unitID) => {
    coils.set(unitID * 100000 + addr, value === true);
    console.log(`WRITE_COIL ${unitID} ${addr} ${value ? 1 : 0}`);
  },
  setRegister: (addr, value, unitID) => {
    console.log(`WRITE_REG ${unitID} ${addr} ${value}`);
  },
};

// The server takes a fixed port: find a free one first.
const probe = net.createServer();
probe.listen(0, "127.0.0.1", () => {
  const port = probe.address().port;
  probe.close(() => {
    const server = new ModbusRTU.ServerTCP(vector, { host: "127.0.0.1", port, unitID: 255 });
    server.on("initialized", () => console.log(`LISTENING ${port}`));
    server.on("socketError", () => {});
    server.on("serverError", (e) => {
      console.log(`ERROR ${e.message}`);
      process.exit(1);
    });
  });
});
