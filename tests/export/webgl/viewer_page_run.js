// Runs the script of a viewer page in node with inert stand-ins for the page's
// document and window (no WebGL, timers that never fire) and prints what its
// data block decodes to, one array per line:
//   DEC <counts>, then per chunk s: V s <values>, N s ..., C s ..., T s ...
// Numbers print with the shortest text that reads back to the same double,
// so float32 values compare bit for bit.
//   node viewer_page_run.js PAGE.html
// With "--literals FILE" instead, FILE holds a script defining the list L of
// compressed payload expressions; each evaluated text is printed on its line.
// With "--eval PAGE HASH EXPR" the page runs with HASH as its address
// fragment, then EXPR is evaluated in it and its value printed; clicks on
// elements are listed in the page's variable CLICKS.
'use strict';
const fs = require('fs');
const vm = require('vm');

function element(id, clicks) {
    return {style: {}, width: 0, height: 0, clientWidth: 0, clientHeight: 0, innerHTML: '',
            addEventListener() {}, click() { clicks.push(id); }, getContext() { return null; }};
}

function context(hash) {
    const elements = {};
    const clicks = [];
    const ctx = {
        CLICKS: clicks,
        document: {getElementById(id) { return elements[id] || (elements[id] = element(id, clicks)); },
                   documentElement: element('', clicks)},
        location: {hash: hash || ''},
        addEventListener() {},
        setInterval() { return 0; }, clearInterval() {}, setTimeout() { return 0; },
        requestAnimationFrame() {}, performance: {now() { return 0; }},
        atob(s) { return Buffer.from(s, 'base64').toString('latin1'); },
    };
    ctx.window = ctx;
    return vm.createContext(ctx);
}

if (process.argv[2] === '--literals') {
    const ctx = context();
    vm.runInContext(fs.readFileSync(process.argv[3], 'latin1'), ctx);
    const list = vm.runInContext('L', ctx);
    process.stdout.write(list.map((t) => t + '\n').join(''));
    process.exit(0);
}

function page_script(path) {
    const html = fs.readFileSync(path, 'latin1');
    return html.slice(html.indexOf('<script>') + 8, html.lastIndexOf('</script>'));
}

if (process.argv[2] === '--eval') {
    const ctx = context(process.argv[4]);
    vm.runInContext(page_script(process.argv[3]), ctx);
    process.stdout.write(String(vm.runInContext(process.argv[5], ctx)) + '\n');
    process.exit(0);
}

const html = fs.readFileSync(process.argv[2], 'latin1');
const open = html.indexOf('<script>');
const close = html.lastIndexOf('</script>');
const ctx = context();
vm.runInContext(html.slice(open + 8, close), ctx);
const out = vm.runInContext(
    '(function(){var o=["DEC "+E_DEC.join(" ")],s;' +
    'for(s=0;s<E_DEC.length;s++){' +
    'o.push("V "+s+" "+Array.from(F32A(E_V[s])).join(" "));' +
    'o.push("N "+s+" "+Array.from(F32A(E_N[s])).join(" "));' +
    'o.push("C "+s+" "+Array.from(E_C[s]).join(" "));' +
    'o.push("T "+s+" "+Array.from(UI16A(E_T[s])).join(" "));}' +
    'return o.join("\\n")+"\\n";})()', ctx);
process.stdout.write(out);
