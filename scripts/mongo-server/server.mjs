// Runs the in-memory wire server of @push.rocks/smartmongo on loopback for
// the MongoDB connector's tests and benchmark.
//   node server.mjs <congodb folder> <port>
// Prints "listening <port>" once it accepts connections; ends on SIGTERM.
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [folder, portText] = process.argv.slice(2);
const port = Number(portText);
if (!folder || !Number.isInteger(port) || port <= 0) {
  console.error('usage: node server.mjs <congodb folder> <port>');
  process.exit(2);
}

const { CongoServer } = await import(pathToFileURL(path.join(folder, 'index.js')).href);
const server = new CongoServer({ host: '127.0.0.1', port, storage: 'memory' });
await server.start();
console.log(`listening ${port}`);

const stop = async () => {
  await server.stop();
  process.exit(0);
};
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
