# A namespace is imported by its name and its network: `NAMESPACE_NAME:NETWORK`.
terraform import tivrak_pellor.example storefront_sessions:staging
