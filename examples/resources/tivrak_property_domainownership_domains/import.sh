# Domains are imported by their names and validation scopes, each name and scope joined by a colon
# and the domains by commas: `DOMAIN_NAME:SCOPE[,DOMAIN_NAME:SCOPE...]`.
terraform import tivrak_property_domainownership_domains.example example.com:DOMAIN,downloads.example.com:HOST
