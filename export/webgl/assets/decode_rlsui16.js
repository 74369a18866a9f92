function RLSUI16(t){var i,c,k=0,s=0,tl=t.length,r;for(i=0;i<tl;i+=2)s+=t[i+1];r=UI16A(s);for(i=0;i<tl;i+=2)for(c=0;c<t[i+1];c++)r[k++]=0xFFFF&t[i];return r;}
