# Sourced by test stages that run a TypeScript test file of the page with
# Node's test runner: `tsx_loader` prints the address of the service
# stand-in's tsx loader (services/node_modules), for `node --import`.
tsx_loader() {
  node -e 'console.log(require("node:url").pathToFileURL(require.resolve("tsx/esm", { paths: [process.argv[1]] })).href)' \
    "$root/services"
}
