// Runs the npm package gltf-validator over one .gltf or .glb file and prints
// the counts of its report: "errors N warnings N infos N hints N", then every
// error message, one per line. Exit status 0 when the file has no errors,
// 1 when it has, 2 when the validator or the file cannot be loaded.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

function loadValidator() {
    try {
        return require('gltf-validator');
    } catch (e) {
        // Installed globally by .ci/install-deps: look in npm's global folder.
        const root = execFileSync('npm', ['root', '-g'], { encoding: 'utf8' }).trim();
        return require(path.join(root, 'gltf-validator'));
    }
}

async function main() {
    const file = process.argv[2];
    let validator;
    try {
        validator = loadValidator();
    } catch (e) {
        console.log('gltf-validator not found: ' + e.message);
        return 2;
    }
    const data = new Uint8Array(fs.readFileSync(file));
    const report = await validator.validateBytes(data, {
        uri: path.basename(file),
        maxIssues: 0,
        externalResourceFunction: () => Promise.reject(new Error('no external resources')),
    });
    const issues = report.issues;
    console.log(`errors ${issues.numErrors} warnings ${issues.numWarnings} infos ${issues.numInfos} hints ${issues.numHints}`);
    for (const message of issues.messages) {
        if (message.severity === 0) {
            console.log(`${message.code} ${message.pointer || ''} ${message.message}`);
        }
    }
    return issues.numErrors === 0 ? 0 : 1;
}

main().then((status) => process.exit(status), (error) => {
    console.log('validation failed: ' + error);
    process.exit(2);
});
