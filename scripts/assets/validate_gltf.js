// Runs the Khronos glTF validator on each .glb named on the command line and prints one JSON
// line per file: its name, the numbers of errors and warnings, and the errors' messages.
// Exits 1 when any file has an error.
const fs = require("fs");
const path = require("path");
const validator = require("gltf-validator");

async function main(files) {
    let failed = false;
    for (const file of files) {
        const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
            uri: path.basename(file),
            maxIssues: 50,
        });
        const errors = report.issues.messages.filter((m) => m.severity === 0);
        console.log(JSON.stringify({
            file, errors: report.issues.numErrors, warnings: report.issues.numWarnings,
            messages: errors.map((m) => `${m.code} ${m.pointer || ""}: ${m.message}`),
            warningCodes: report.issues.messages.filter((m) => m.severity === 1).map((m) => m.code),
        }));
        if (report.issues.numErrors > 0) failed = true;
    }
    process.exit(failed ? 1 : 0);
}

main(process.argv.slice(2)).catch((e) => { console.error(e); process.exit(2); });
