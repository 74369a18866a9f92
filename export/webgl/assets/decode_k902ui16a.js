function K902UI16A(s){var i,k=0,sl=s.length,c0,c1;var r=UI16A(sl/2);for(i=0;i<sl;i+=2){c0=K90M[s[i]];c1=K90M[s[i+1]];r[k++]=(c0+(c1*91));}return r;}
