// npm run build: the page as plain files in dist/, which the broker's http_dir serves. The
// broker sends no Content-Type, and a browser runs no module script without one, so the
// page's modules and the two libraries' browser builds go into one classic script.
import {buildSync} from "esbuild";
import fs from "node:fs";
import path from "node:path";
import {fileURLToPath} from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const dist = path.join(here, "dist");
fs.rmSync(dist, {recursive: true, force: true});
fs.mkdirSync(dist);
buildSync({
    entryPoints: [path.join(here, "src", "app.js")], outfile: path.join(dist, "app.js"), bundle: true,
    format: "iife", target: "chrome100", minify: true, legalComments: "linked",
    logLevel: "warning",
});
for (const file of ["index.html", "style.css"]) fs.copyFileSync(path.join(here, "src", file), path.join(dist, file));
fs.copyFileSync(path.join(here, "node_modules", "uplot", "dist", "uPlot.min.css"), path.join(dist, "uPlot.min.css"));
console.log(`lab view built in ${dist}`);
