# A resource is imported by its domain and its name, separated by a colon: `DOMAIN:RESOURCE_NAME`.
terraform import tivrak_sarn_resource.example storefront.sarn.net:origin-load
