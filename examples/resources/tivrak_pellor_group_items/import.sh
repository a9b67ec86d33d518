# A group's items are imported by the namespace, the network and the group:
# `NAMESPACE_NAME:NETWORK:GROUP_NAME`.
terraform import tivrak_pellor_group_items.example storefront_sessions:staging:redirects
