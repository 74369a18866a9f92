function K902UI8A(s){var i,k=0,sl=s.length,c0,c1;var r=UI8A(sl);for(i=0;i<sl;i++){c0=K90M[s[i]];r[k++]=(c0);}return r;}
