function UI8A(a){return new Uint8Array(a);}function UI16A(a){return new Uint16Array(a);}function F32A(a){return new Float32Array(a);}
